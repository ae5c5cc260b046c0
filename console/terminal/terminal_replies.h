#pragma once

#include <string_view>

// What a terminal tells about itself when asked: whether it draws kitty images or sixels, and
// its window's size in pixels. Pure: the replies come in as the key decoder set them apart.
namespace console {

// The questions, Primary Device Attributes last: every terminal answers it, so its reply says
// that any other answer has come already. Some terminals take kitty images but not edits of
// them: a tiny image is sent unseen, edited with an answer asked for, and deleted.
extern const std::string_view terminal_query;
// The same without the kitty query, for the Linux console, which would print it as text.
extern const std::string_view console_query;

struct TerminalAnswers {
    bool kitty_graphics = false;
    bool kitty_frames = false; // it applied an edit to a test image, as animation needs
    bool sixel = false;
    int pixel_width = 0; // 0: not told
    int pixel_height = 0;
    bool complete = false; // the device attributes came, so nothing more will
};

// Takes one reply into `answers`; anything it does not ask about is left alone.
void take_reply(TerminalAnswers& answers, std::string_view reply);

} // namespace console
