/*
 * Turns the command line into a choice of where to draw. parse_options records what was asked for
 * in one pass, without checking the window id; window_target later combines that with the screen
 * saver's variable and checks whichever id applies. An id that names no window yields an unusable
 * target rather than a fallback to another place.
 */
#include "zarnline/options.h"

namespace zarnline {
namespace {

// The option's name without its one or two leading dashes; empty for an argument that is
// not one.
std::string_view option_name(std::string_view arg) {
    // Two dashes are tested first, since such an argument also starts with one: "--fps" would
    // otherwise give "-fps".
    if (arg.starts_with("--")) return arg.substr(2);
    if (arg.starts_with("-")) return arg.substr(1);
    return {};
}

} // namespace

Options parse_options(std::span<const std::string_view> args) {
    Options options;
    options.info = console::info_request(args);
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view name = option_name(args[i]);
        if (name == "window") {
            // Once an id was given, this leaves it in force whatever the order; otherwise the
            // later of -window and -root replaces the earlier.
            if (options.place != Options::Place::window_id) options.place = Options::Place::window;
        } else if (name == "root") {
            if (options.place != Options::Place::window_id) options.place = Options::Place::root;
        } else if (name == "fps") {
            options.fps = true;
        } else if (name == "window-id") {
            // The next argument is consumed as the id even when it starts with a dash: after
            // "-window-id -fps" the id is "-fps" and fps stays off. A repeated option replaces the
            // earlier id.
            options.place = Options::Place::window_id;
            // A missing id is kept as an empty one: asked for, and naming no window.
            options.window_id = i + 1 < args.size() ? std::string(args[++i]) : std::string();
        } else if (name.starts_with("window-id=")) {
            options.place = Options::Place::window_id;
            // "window-id=0x1a" leaves "0x1a"; nothing after the sign leaves an empty id.
            options.window_id = std::string(name.substr(name.find('=') + 1));
        }
    }
    return options;
}

console::WindowTarget window_target(const Options& options, const char* xscreensaver_window) {
    using Kind = console::WindowTarget::Kind;
    // Shared by both sources of an id; `screen_savers` records whether it came from the variable,
    // which the caller needs to tell a screen saver's window from one the user named.
    auto named_by = [](const char* text, bool screen_savers) {
        const std::optional<std::uint32_t> id = console::window_id(text);
        if (!id) return console::WindowTarget{Kind::unusable, 0, false};
        return console::WindowTarget{Kind::given, *id, screen_savers};
    };
    // Set to nothing is the same as not set.
    const bool saver_set = xscreensaver_window && *xscreensaver_window;
    switch (options.place) {
    case Options::Place::window_id:
        // The variable is not consulted here, so an explicit id wins even inside a screen saver.
        return named_by(options.window_id.c_str(), false);
    case Options::Place::window:
        return {};
    case Options::Place::root:
        // The real root window is used just when no screen saver has named its own.
        if (!saver_set) return {Kind::root, 0, false};
        return named_by(xscreensaver_window, true);
    case Options::Place::unsaid:
        break;
    }
    // With no place asked for, an unset variable gives the same default target as -window.
    if (!saver_set) return {};
    return named_by(xscreensaver_window, true);
}

std::string_view help_text() {
    return "Usage: zarnline [OPTION]...\n"
           "The advertising screen of The Zarn Board System: a bouncing trail of lines\n"
           "in a window, in a screen saver's window or in the terminal. Any key ends it.\n"
           "\n"
           "  -window        draw in a window of its own (the default, unless\n"
           "                 XSCREENSAVER_WINDOW names one)\n"
           "  -root          draw in the window XSCREENSAVER_WINDOW names, or else on the\n"
           "                 root window\n"
           "  -window-id ID  draw in the window ID (0x... hexadecimal, or decimal)\n"
           "  -fps           show frames a second and CPU load in a corner of the window\n"
           "  --help         show this help and end\n"
           "  --version      show the version and end\n"
           "\n"
           "Options may be written with one dash or two; other arguments are ignored.\n"
           "Where there is no display, it draws in the terminal.\n";
}

} // namespace zarnline
