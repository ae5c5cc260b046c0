#include "console/hack/hack.h"

#include "console/command_line.h"
#include "console/console.h"
#include "console/hack/nothing_to_draw_on.h"
#include "console/hack/window_modules.h"
#include "console/hosts/pixel/pixel_terminal_host.h"
#include "console/hosts/report_only/report_only_host.h"
#include "console/hosts/window/loader/window_module.h"
#include "console/system/signals.h"

#if ZARN_WITH_X11_WINDOW || ZARN_WITH_SDL_WINDOW
#include "console/system/display_probe.h"
#endif

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace console {
namespace {

// What this build has of the optional parts: the modules it may look for.
constexpr BuiltParts built_parts{.x11_window = ZARN_WITH_X11_WINDOW != 0,
                                 .sdl_window = ZARN_WITH_SDL_WINDOW != 0,
                                 .wayland = ZARN_WITH_WAYLAND != 0};

// A display that does not answer, or that could show no window to take keys from, is told of
// in the program's words and then left out, as if it were not named: the libraries would
// wait on it without end, or crash.
bool display_left_out = false;

void leave_out_unusable_displays() {
    // A build without a window has no display to ask, nor the library that asks it.
#if ZARN_WITH_X11_WINDOW || ZARN_WITH_SDL_WINDOW
    const auto leave_out = [](const char* variable, const ProbeResult& probe, bool tell) {
        if (probe.kind != ProbeResult::Kind::unusable) return;
        display_left_out = true;
        if (tell)
            std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, probe.why.c_str());
        unsetenv(variable);
    };
    const ProbeResult x = probe_x_display(std::getenv("DISPLAY"));
    leave_out("DISPLAY", x, true);
    // A compositor handed over as an open connection is the parent's word. One not fit for
    // a window is worth a word only where X cannot serve instead.
    if (!std::getenv("WAYLAND_SOCKET")) {
        const bool x_serves = x.kind != ProbeResult::Kind::unusable && std::getenv("DISPLAY");
        leave_out(
            "WAYLAND_DISPLAY",
            probe_wayland_display(std::getenv("WAYLAND_DISPLAY"), std::getenv("XDG_RUNTIME_DIR")),
            !x_serves);
    }
#endif
}

WindowConnection window_for(const Hack& hack, const WindowTarget& target, bool fps) {
    leave_out_unusable_displays();
    // Ended while a display was asked: nothing has been opened or changed yet.
    if (const int signal_number = pending_termination()) end_process(128 + signal_number);
    std::vector<std::string> modules;
    for (const std::string& name :
         window_modules(hack.name, std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY"),
                        std::getenv("SDL_VIDEODRIVER"), built_parts)) {
        for (std::string& path : module_paths(name, ZARN_MODULE_FROM_PROGRAM))
            modules.push_back(std::move(path));
    }
    if (modules.empty()) return {};
    return connect_window(modules, {target, hack.identity, fps});
}

// A window where there is a display; the terminal where there is none; and where neither
// can show the graphics screen, the run reports it. A window that was asked for (the screen
// saver's, the root, another's) is the only place to draw: without it, the run reports.
int run_on_what_there_is(const Hack& hack, const HackOptions& options) {
    using Kind = WindowTarget::Kind;
    const WindowTarget target = window_target(options, std::getenv("XSCREENSAVER_WINDOW"));
    if (target.kind != Kind::unusable) {
        if (auto window = window_for(hack, target, options.fps); window.host) {
            // Whatever runs a program in a window not its own ends it with SIGTERM and tells a
            // normal end by the program dying of it after its clean-up, as every screen saver
            // hack does: end_process passes that status on as the death.
            return run(*window.host, hack.draw);
        }
    }
    WhatWasThere there{
        target, {}, false, false, false, false, built_parts.x11_window || built_parts.sdl_window};
    if (target.kind == Kind::own) {
        const TerminalCapabilities capabilities = read_terminal_capabilities();
        const auto line = TerminalLine::found(STDIN_FILENO, STDOUT_FILENO);
        if (PixelTerminalHost::usable(line, capabilities)) {
            PixelTerminalHost terminal(line, capabilities);
            return run(terminal, hack.draw);
        }
        there.input_terminal = line.keys_in;
        there.output_terminal = line.sequences_out;
        there.dumb_terminal = capabilities.dumb;
    }
    there.display_named =
        display_left_out || display_named(std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY"),
                                          std::getenv("SDL_VIDEODRIVER"));
    if (target.kind == Kind::unusable) {
        const char* saver = std::getenv("XSCREENSAVER_WINDOW");
        there.window_text = options.place == HackOptions::Place::window_id ? options.window_id
                            : saver                                        ? saver
                                                                           : "";
    }
    int status = 0;
    {
        ReportOnlyHost nothing_to_draw_on;
        status = run(nothing_to_draw_on, hack.draw);
    }
    // The report is the program's own; what it means is said apart, where errors go.
    if (status == 1) {
        std::fprintf(stderr, "%.*s: %s\n", static_cast<int>(hack.name.size()), hack.name.data(),
                     why_nothing_to_draw_on(there, hack.name).c_str());
    }
    return status;
}

} // namespace

void run_hack(const Hack& hack, int argc, char** argv) {
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    const HackOptions options = parse_hack_options(args);
    if (options.info == HackOptions::Info::help)
        end_process(print_info(hack.name, hack_help(hack.name, hack.about)));
    if (options.info == HackOptions::Info::version)
        end_process(print_info(hack.name, version_text(hack.name)));
    if (!options.error.empty()) end_process(usage_error(hack.name, options.error));
    // As every X program takes it: the display named here, not DISPLAY's.
    if (options.display) ::setenv("DISPLAY", options.display->c_str(), 1);
    if (hack.take_options) hack.take_options(options);
    // Every host is gone before the process ends, by a signal or not.
    end_process(run_on_what_there_is(hack, options));
}

} // namespace console
