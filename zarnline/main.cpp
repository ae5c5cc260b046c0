#include "console/console.h"
#include "console/hosts/pixel/pixel_terminal_host.h"
#include "console/hosts/report_only/report_only_host.h"
#include "console/hosts/window/window_module.h"
#include "zarnline/trail.h"

#include <csignal>
#include <cstdlib>

namespace {

console::WindowConnection connect_window() {
    if (!console::display_named(std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY"),
                                std::getenv("SDL_VIDEODRIVER")))
        return {};
    return console::connect_window(
        console::module_paths("zarnline-window.so", ZARN_MODULE_FROM_PROGRAM));
}

// A window where there is a display; the terminal where there is none; and where neither
// can show the graphics screen, the run reports it.
int run_on_what_there_is() {
    if (auto window = connect_window(); window.host) {
        const int status = console::run(*window.host, zarnline::zarnline_main);
        // A screen saver ends the programs it runs with SIGTERM: there, that is the normal end.
        if (window.in_screen_saver && status == 128 + SIGTERM) return 0;
        return status;
    }
    if (console::PixelTerminalHost::usable()) {
        console::PixelTerminalHost terminal;
        return console::run(terminal, zarnline::zarnline_main);
    }
    console::ReportOnlyHost nothing_to_draw_on;
    return console::run(nothing_to_draw_on, zarnline::zarnline_main);
}

} // namespace

int main() {
    // Every host is gone before the process ends, by a signal or not.
    console::end_process(run_on_what_there_is());
}
