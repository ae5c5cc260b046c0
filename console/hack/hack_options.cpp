/*
 * Turns a program's arguments into HackOptions, and those, with the screen saver's window text,
 * into a WindowTarget. The table gives read_command_line its rules; take then applies the options
 * found one at a time, in order, so a later value can replace an earlier one. The first bad delay
 * or geometry ends the parse with its message in `error`. A window id stays text until
 * window_target reads it, so a bad id comes out as an unusable target and not as a parse error.
 */
#include "console/hack/hack_options.h"

#include "console/command_line.h"

#include <array>
#include <charconv>
#include <cmath>

namespace console {
namespace {

// The options' own names, apart from the library's functions of the same names.
struct Id {
    enum : int { help, version, window, root, window_id, fps, delay, display, geometry };
};

// Names that share an id are one option to take. The array's size has to follow its rows: with a
// row too few it would still compile and end in an empty rule.
constexpr std::array<OptionRule, 11> table{{
    {"h", Id::help, false, true},
    {"help", Id::help, false, true},
    {"V", Id::version, false, true},
    {"version", Id::version, false, true},
    {"window", Id::window},
    {"root", Id::root},
    {"window-id", Id::window_id, true},
    {"fps", Id::fps},
    {"delay", Id::delay, true},
    {"display", Id::display, true},
    {"geometry", Id::geometry, true},
}};

// Frames a second for a delay between them, rounded; nothing for a text that is no delay.
std::optional<int> frames_for_delay(std::string_view text) {
    long microseconds = 0;
    const auto [end, fault] = std::from_chars(text.data(), text.data() + text.size(), microseconds);
    // from_chars stops at the first character that is no digit, so the end is checked too: "10ms"
    // is refused, as are an empty text and a number too large for long.
    if (fault != std::errc{} || end != text.data() + text.size() || microseconds < 0 ||
        microseconds > most_delay)
        return std::nullopt;
    // Raised before the division, so a delay of 0 cannot divide by zero; the result stays within 1
    // to 1000 frames a second.
    if (microseconds < least_delay) microseconds = least_delay;
    // A delay of 16667 gives 59.999, rounded to 60; cutting it off would give 59.
    return static_cast<int>(std::lround(1e6 / static_cast<double>(microseconds)));
}

void take(HackOptions& options, const GivenOption& given) {
    switch (given.id) {
    case Id::help:
        options.info = HackOptions::Info::help;
        break;
    case Id::version:
        options.info = HackOptions::Info::version;
        break;
    case Id::window:
    case Id::root:
        // Once an id is given, -window and -root change nothing, before or after it.
        if (options.place != HackOptions::Place::window_id)
            options.place =
                given.id == Id::window ? HackOptions::Place::window : HackOptions::Place::root;
        break;
    case Id::window_id:
        options.place = HackOptions::Place::window_id;
        options.window_id = given.value;
        break;
    case Id::fps:
        options.fps = true;
        break;
    case Id::delay:
        if (const auto frames = frames_for_delay(given.value)) {
            options.frames_per_second = *frames;
        } else {
            options.error = "invalid delay '" + given.value + "' (microseconds, 0 to " +
                            std::to_string(most_delay) + ")";
        }
        break;
    case Id::display:
        options.display = given.value;
        break;
    case Id::geometry:
        if (const auto asked = parse_geometry(given.value)) {
            options.geometry = *asked;
        } else {
            options.error = "invalid geometry '" + given.value + "' (WIDTHxHEIGHT+X+Y)";
        }
        break;
    }
}

} // namespace

HackOptions parse_hack_options(std::span<const std::string_view> args) {
    HackOptions options;
    const CommandLine line = read_command_line(args, table);
    for (const GivenOption& given : line.options) {
        take(options, given);
        // Leaves before line.error is copied, which would overwrite this message. What was taken
        // so far stays: "-help -delay x" still has Info::help set, while "-delay x -help" ends
        // before help is seen.
        if (!options.error.empty()) return options;
    }
    options.error = line.error;
    return options;
}

WindowTarget window_target(const HackOptions& options, const char* xscreensaver_window) {
    using Kind = WindowTarget::Kind;
    // The geometry is left empty here and for the root: only a window of its own gets the size and
    // place asked for.
    auto named_by = [](const char* text, bool screen_savers) {
        const std::optional<std::uint32_t> id = console::window_id(text);
        if (!id) return WindowTarget{Kind::unusable, 0, false, {}};
        return WindowTarget{Kind::given, *id, screen_savers, {}};
    };
    // Set to nothing is the same as not set.
    const bool saver_set = xscreensaver_window && *xscreensaver_window;
    const WindowTarget own{Kind::own, 0, false, options.geometry};
    switch (options.place) {
    case HackOptions::Place::window_id:
        return named_by(options.window_id.c_str(), false);
    case HackOptions::Place::window:
        return own;
    case HackOptions::Place::root:
        if (!saver_set) return {Kind::root, 0, false, {}};
        return named_by(xscreensaver_window, true);
    case HackOptions::Place::unsaid:
        break;
    }
    // Reached only when no place was given. This differs from -root only where the variable is
    // unset or empty: a window of its own, not the root window.
    if (!saver_set) return own;
    return named_by(xscreensaver_window, true);
}

// `about` has to end with its own newline, or the blank line before the options is lost. The
// delays in the text are written by hand and have to follow least_delay and the default frame
// rate.
std::string hack_help(std::string_view name, std::string_view about) {
    std::string text = "Usage: ";
    ((text += name) += " [OPTION]...\n") += about;
    text += "\n"
            "  -window           draw in a window of its own (the default, unless\n"
            "                    XSCREENSAVER_WINDOW names one)\n"
            "  -root             draw in the window XSCREENSAVER_WINDOW names, or else on\n"
            "                    the root window\n"
            "  -window-id ID     draw in the window ID (0x... hexadecimal, or decimal)\n"
            "  -display NAME     the X display to use, instead of DISPLAY's\n"
            "  -geometry WxH+X+Y the size and place of a window of its own\n"
            "  -delay USECS      microseconds between frames (default 10000: 100 a second;\n"
            "                    less counts as 1000)\n"
            "  -fps              show frames a second and CPU load in a corner of the window\n"
            "  -h, --help        show this help and end\n"
            "  -V, --version     show the version and end\n"
            "\n"
            "Options may be written with one dash or two; other arguments are ignored.\n"
            "Where there is no display, it draws in the terminal.\n"
            "\n";
    text += help_footer();
    return text;
}

} // namespace console
