#pragma once

#include "console/command_line.h"
#include "console/hosts/window/window_target.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace zarnline {

// The options of a screen saver's program, each with one dash or two: -window, -root,
// -window-id ID (or -window-id=ID) and -fps; and --help and --version. Everything else is
// ignored.
struct Options {
    enum class Place { unsaid, window, root, window_id };
    console::InfoRequest info = console::InfoRequest::none;
    // -window-id beats -root and -window, as it does for every screen saver program; of
    // those two the last counts.
    Place place = Place::unsaid;
    std::string window_id; // the text given after -window-id, checked only when it is used
    bool fps = false;

    friend bool operator==(const Options&, const Options&) = default;
};

Options parse_options(std::span<const std::string_view> args);

// Where to draw, from the options and the text of XSCREENSAVER_WINDOW (nullptr when unset).
// The screen saver's window counts unless -window or -window-id says otherwise; an id that
// names no window, in either, leaves nothing to draw on.
console::WindowTarget window_target(const Options& options, const char* xscreensaver_window);

// The text of --help.
std::string_view help_text();

} // namespace zarnline
