#pragma once

#include "console/hosts/window/loader/window_target.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace console {

// The options every screen saver's program takes, each with one dash or two: -window, -root,
// -window-id ID, -fps, -delay MICROSECONDS, -display NAME and -geometry WxH+X+Y; and -h,
// --help, -V and --version. A value follows as the next argument or after `=`.
struct HackOptions {
    enum class Place { unsaid, window, root, window_id };
    enum class Info { none, help, version };
    Info info = Info::none;
    // -window-id beats -root and -window, as it does for every screen saver program; of
    // those two the last counts.
    Place place = Place::unsaid;
    std::string window_id; // the text given after -window-id, checked only when it is used
    bool fps = false;
    std::optional<std::string> display; // the X display to use instead of DISPLAY's
    WindowGeometry geometry;
    int frames_per_second = 100; // from -delay: 10000 microseconds by default
    std::string error;           // not empty: the command line cannot be used, and this says why

    friend bool operator==(const HackOptions&, const HackOptions&) = default;
};

// -delay's bounds, in microseconds between frames, which run at a whole number a second: at
// most 1000 (a shorter delay would only burn the processor), at least 1.
inline constexpr long least_delay = 1000;
inline constexpr long most_delay = 1'000'000;

HackOptions parse_hack_options(std::span<const std::string_view> args);

// Where to draw, from the options and the text of XSCREENSAVER_WINDOW (nullptr when unset).
// The screen saver's window counts unless -window or -window-id says otherwise; an id that
// names no window, in either, leaves nothing to draw on.
WindowTarget window_target(const HackOptions& options, const char* xscreensaver_window);

// The text of --help for the program `name`: its usage, then `about` (what the program is, in
// lines of its own), then the options every hack takes.
std::string hack_help(std::string_view name, std::string_view about);

} // namespace console
