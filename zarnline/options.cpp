/*
 * Turns the command line into an Options value, and that value with the text of
 * XSCREENSAVER_WINDOW into the window to draw in. parse_options matches the arguments against the
 * table and passes each option found, in order, to take, which records its effect or an error.
 * Window ids stay text until window_target reads them, so a bad id shows up there as an unusable
 * target and not as a parse error.
 */
#include "zarnline/options.h"

#include "console/command_line.h"

#include <array>
#include <charconv>
#include <cmath>

namespace zarnline {
namespace {

enum Id { help, version, window, root, window_id, fps, delay, display, geometry };

// Spellings that share an id need one case in take. The third field is set for the options whose
// value take reads.
constexpr std::array<console::OptionRule, 11> table{{
    {"h", help, false, true},
    {"help", help, false, true},
    {"V", version, false, true},
    {"version", version, false, true},
    {"window", window},
    {"root", root},
    {"window-id", window_id, true},
    {"fps", fps},
    {"delay", delay, true},
    {"display", display, true},
    {"geometry", geometry, true},
}};

// Frames a second for a delay between them, rounded; nothing for a text that is no delay.
std::optional<int> frames_for_delay(std::string_view text) {
    long microseconds = 0;
    const auto [end, fault] = std::from_chars(text.data(), text.data() + text.size(), microseconds);
    // The end test refuses trailing text such as "100ms", where the number alone would parse. A
    // minus sign parses too, hence the test for negatives.
    if (fault != std::errc{} || end != text.data() + text.size() || microseconds < 0 ||
        microseconds > most_delay)
        return std::nullopt;
    // Zero is accepted and raised here, which also keeps the division below from dividing by zero.
    // A delay of 16667 gives 59.99, rounded to 60 frames a second.
    if (microseconds < least_delay) microseconds = least_delay;
    return static_cast<int>(std::lround(1e6 / static_cast<double>(microseconds)));
}

void take(Options& options, const console::GivenOption& given) {
    switch (given.id) {
    case help:
        options.info = Options::Info::help;
        break;
    case version:
        options.info = Options::Info::version;
        break;
    case window:
    case root:
        // Together with the unconditional assignment in the next case, this makes -window-id win
        // in either order: given before -root it is kept, given after it overwrites.
        if (options.place != Options::Place::window_id)
            options.place = given.id == window ? Options::Place::window : Options::Place::root;
        break;
    case window_id:
        options.place = Options::Place::window_id;
        options.window_id = given.value;
        break;
    case fps:
        options.fps = true;
        break;
    case delay:
        if (const auto frames = frames_for_delay(given.value)) {
            options.frames_per_second = *frames;
        } else {
            // A text in error is what stops parse_options; the frame rate keeps the value it had.
            options.error = "invalid delay '" + given.value + "' (microseconds, 0 to " +
                            std::to_string(most_delay) + ")";
        }
        break;
    case display:
        options.display = given.value;
        break;
    case geometry:
        if (const auto asked = console::parse_geometry(given.value)) {
            options.geometry = *asked;
        } else {
            options.error = "invalid geometry '" + given.value + "' (WIDTHxHEIGHT+X+Y)";
        }
        break;
    }
}

} // namespace

Options parse_options(std::span<const std::string_view> args) {
    Options options;
    const console::CommandLine line = console::read_command_line(args, table);
    for (const console::GivenOption& given : line.options) {
        take(options, given);
        // Stops at the first bad value, so that neither a later option nor the reader's own error
        // below replaces its message.
        if (!options.error.empty()) return options;
    }
    options.error = line.error;
    return options;
}

console::WindowTarget window_target(const Options& options, const char* xscreensaver_window) {
    using Kind = console::WindowTarget::Kind;
    // An id that can't be read gives an unusable target and doesn't fall back to a window of its
    // own. The flag records that the id came from XSCREENSAVER_WINDOW.
    auto named_by = [](const char* text, bool screen_savers) {
        const std::optional<std::uint32_t> id = console::window_id(text);
        if (!id) return console::WindowTarget{Kind::unusable, 0, false, {}};
        return console::WindowTarget{Kind::given, *id, screen_savers, {}};
    };
    // Set to nothing is the same as not set.
    const bool saver_set = xscreensaver_window && *xscreensaver_window;
    // The only target that carries the geometry; a given window or the root leaves it empty.
    const console::WindowTarget own{Kind::own, 0, false, options.geometry};
    switch (options.place) {
    case Options::Place::window_id:
        return named_by(options.window_id.c_str(), false);
    case Options::Place::window:
        return own;
    case Options::Place::root:
        // With no saver window, -root means the real root window, while no option at all means a
        // window of its own, as the last lines decide.
        if (!saver_set) return {Kind::root, 0, false, {}};
        return named_by(xscreensaver_window, true);
    case Options::Place::unsaid:
        break;
    }
    if (!saver_set) return own;
    return named_by(xscreensaver_window, true);
}

// The delay figures are typed into this text, so a change to the limits or the default must be
// made here too.
std::string help_text() {
    std::string text =
        "Usage: zarnline [OPTION]...\n"
        "The advertising screen of The Zarn Board System: a bouncing trail of lines\n"
        "in a window, in a screen saver's window or in the terminal. Any key ends it.\n"
        "\n"
        "  -window           draw in a window of its own (the default, unless\n"
        "                    XSCREENSAVER_WINDOW names one)\n"
        "  -root             draw in the window XSCREENSAVER_WINDOW names, or else on\n"
        "                    the root window\n"
        "  -window-id ID     draw in the window ID (0x... hexadecimal, or decimal)\n"
        "  -display NAME     the X display to use, instead of DISPLAY's\n"
        "  -geometry WxH+X+Y the size and place of a window of its own\n"
        "  -delay USECS      microseconds between frames (default 10000: 100 a second;\n"
        "                    1000 at least)\n"
        "  -fps              show frames a second and CPU load in a corner of the window\n"
        "  -h, --help        show this help and end\n"
        "  -V, --version     show the version and end\n"
        "\n"
        "Options may be written with one dash or two; other arguments are ignored.\n"
        "Where there is no display, it draws in the terminal.\n"
        "\n";
    text += console::help_footer();
    return text;
}

} // namespace zarnline
