#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

// The fixed bytes every terminal sink and encoder writes, and the frames their output goes out
// in, kept together so that what opens a frame and what closes it, and what ends one cut off
// (`cut_output_end`), cannot drift apart.
namespace console {

// The control sequence introducer, and the string terminator that ends a DCS, APC or OSC string.
constexpr std::string_view csi = "\x1b[";
constexpr std::string_view string_terminator = "\x1b\\";

// What opens one kind of output and what closes it.
struct Frame {
    std::string_view open;
    std::string_view close;
};

// The terminal shows what is inside only once it has all of it, so a picture is never seen half
// drawn; a terminal without the mode ignores both ends.
constexpr Frame synchronized_update{"\x1b[?2026h", "\x1b[?2026l"};
// One kitty graphics command: its keys, and a payload after ';' where it has one.
constexpr Frame kitty_command{"\x1b_G", string_terminator};
// One sixel image: pixel aspect 1:1, and pixels no sixel sets stay as they are (P2 = 1) rather
// than take the terminal's own background, which may be white.
constexpr Frame sixel_image{"\x1bP0;1;0q", string_terminator};

// What ends output cut off anywhere, before a reset goes after it: CAN ends a string (a sixel's
// DCS, a kitty command's APC) in terminals of the VT family and ST in the others, and the end
// of a synchronized update lets the terminal show again; where nothing was cut off, each does
// nothing.
constexpr std::string_view cut_output_end = "\x18\x1b\\\x1b[?2026l";

// `parts`, one after another, inside `frame`.
std::string framed(const Frame& frame, std::initializer_list<std::string_view> parts);

// A kitty command of `keys` alone, and of `keys` with `payload`.
void append_kitty_command(std::string& out, std::string_view keys);
void append_kitty_command(std::string& out, std::string_view keys, std::string_view payload);

constexpr std::string_view reset_colours = "\x1b[0m";
constexpr std::string_view reverse_video_on = "\x1b[7m";
constexpr std::string_view reverse_video_off = "\x1b[27m";

// Modes a full-screen host sets on entry and puts back on the way out.
constexpr std::string_view hide_cursor = "\x1b[?25l";
constexpr std::string_view show_cursor = "\x1b[?25h";
// With autowrap off, a cell written in the bottom right corner never scrolls the screen.
constexpr std::string_view autowrap_off = "\x1b[?7l";
constexpr std::string_view autowrap_on = "\x1b[?7h";
constexpr std::string_view enter_alternate_screen = "\x1b[?1049h";
constexpr std::string_view leave_alternate_screen = "\x1b[?1049l";
// The cursor home and the whole screen erased, in the colours set now.
constexpr std::string_view home_and_erase = "\x1b[H\x1b[2J";
constexpr std::string_view erase_screen = "\x1b[2J";

// Requests whose answers come back as input.
constexpr std::string_view status_request = "\x1b[5n";
constexpr std::string_view cursor_position_request = "\x1b[6n";
constexpr std::string_view window_pixels_request = "\x1b[14t";

} // namespace console
