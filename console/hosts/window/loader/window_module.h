#pragma once

#include "console/core/host.h"
#include "console/hosts/window/loader/program_identity.h"
#include "console/hosts/window/loader/window_target.h"

#include <memory>
#include <string>
#include <vector>

// The window host and everything only a window needs (SDL and its libraries, Xlib) live in a
// module that is loaded only where a display is to be used, so that a run in a terminal or with
// no screen at all maps none of it.
namespace console {

// What the program asks of a window module: where to draw, the name to show the desktop, and
// whether the frame rate is shown.
struct WindowRequest {
    WindowTarget target;
    ProgramIdentity identity;
    bool show_frame_rate = false;
};

// The module's one entry point: a host on the desktop's display that serves `request`, or
// null where there is no display to reach; `in_screen_saver` tells whether it draws in a
// window not its own.
using ConnectWindow = Host* (*)(const WindowRequest* request, bool* in_screen_saver);
inline constexpr const char* connect_window_symbol = "zarn_connect_window";

// The entry point's body for a window host class: H::connect(target, identity), with the
// frame rate shown or not; null where that host cannot serve here.
template <class H> Host* connect_host(const WindowRequest& request, bool* in_screen_saver) {
    std::unique_ptr<H> host = H::connect(request.target, request.identity);
    if (host) host->show_frame_rate(request.show_frame_rate);
    *in_screen_saver = host && host->in_screen_saver();
    return host.release();
}

struct WindowConnection {
    std::unique_ptr<Host> host; // null: no display here
    bool in_screen_saver = false;
};

// Whether the environment names a display at all (an X display, a Wayland compositor, or a
// video driver the user chose); only then is the module worth loading.
bool display_named(const char* display, const char* wayland_display, const char* video_driver);

// Whether the module on plain X is the one to try first: where X is to be used (DISPLAY names
// it) and the user chose no video driver of SDL's. SDL's module reaches every display.
bool plain_x11_first(const char* display, const char* video_driver);

// Connects to the display for `request` through the first of `modules` that can be loaded and
// serves there: one that cannot serve it (a module for plain X on a server it cannot use)
// leaves it to the next. A module that cannot be loaded is named on standard error with the
// loader's reason, since a window that never opens would otherwise go unexplained.
WindowConnection connect_window(const std::vector<std::string>& modules,
                                const WindowRequest& request = {});

// The paths to try for the module called `name`: beside the running program (a build tree),
// then `relative_dir` from it (an installed tree, wherever its prefix is).
std::vector<std::string> module_paths(const std::string& name, const std::string& relative_dir);

} // namespace console
