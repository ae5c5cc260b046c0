#include "console/console.h"
#include "console/hosts/pixel/pixel_terminal_host.h"
#include "console/hosts/report_only/report_only_host.h"
#include "console/hosts/window/window_module.h"
#include "zarnline/options.h"
#include "zarnline/trail.h"

#include <csignal>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

console::WindowConnection connect_window(const console::WindowTarget& target, bool fps) {
    const char* display = std::getenv("DISPLAY");
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (!console::display_named(display, std::getenv("WAYLAND_DISPLAY"), driver)) return {};
    // Plain X first where it is to be used; SDL's module wherever that cannot serve.
    std::vector<std::string> modules;
    if (console::plain_x11_first(display, driver))
        modules = console::module_paths("zarnline-x11.so", ZARN_MODULE_FROM_PROGRAM);
    for (std::string& path : console::module_paths("zarnline-window.so", ZARN_MODULE_FROM_PROGRAM))
        modules.push_back(std::move(path));
    return console::connect_window(modules, target, fps);
}

// A window where there is a display; the terminal where there is none; and where neither
// can show the graphics screen, the run reports it. A window that was asked for (the screen
// saver's, the root, another's) is the only place to draw: without it, the run reports.
int run_on_what_there_is(const zarnline::Options& options) {
    using Kind = console::WindowTarget::Kind;
    const console::WindowTarget target =
        zarnline::window_target(options, std::getenv("XSCREENSAVER_WINDOW"));
    if (target.kind != Kind::unusable) {
        if (auto window = connect_window(target, options.fps); window.host) {
            const int status = console::run(*window.host, zarnline::zarnline_main);
            // Whatever runs a program in a window not its own ends it with SIGTERM: there,
            // that is the normal end.
            if (window.in_screen_saver && status == 128 + SIGTERM) return 0;
            return status;
        }
    }
    if (target.kind == Kind::own) {
        const console::TerminalCapabilities capabilities = console::read_terminal_capabilities();
        if (console::PixelTerminalHost::usable(capabilities)) {
            console::PixelTerminalHost terminal(STDIN_FILENO, STDOUT_FILENO, capabilities);
            return console::run(terminal, zarnline::zarnline_main);
        }
    }
    console::ReportOnlyHost nothing_to_draw_on;
    return console::run(nothing_to_draw_on, zarnline::zarnline_main);
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    const zarnline::Options options = zarnline::parse_options(args);
    // Asked for help or the version, it does nothing else: no screen is opened or changed.
    if (options.info == console::InfoRequest::help) {
        return console::print_info("zarnline", zarnline::help_text());
    }
    if (options.info == console::InfoRequest::version) {
        return console::print_info("zarnline",
                                   "zarnline " + std::string(console::package_version()) + "\n");
    }
    // Every host is gone before the process ends, by a signal or not.
    console::end_process(run_on_what_there_is(options));
}
