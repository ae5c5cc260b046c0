#pragma once

#include <string>
#include <vector>

namespace zarnline {

// Which of the optional parts this build of the program has: a build may leave either window
// module out, and Wayland with the SDL one.
struct BuiltParts {
    bool x11_window = true; // zarnline-x11.so, on plain Xlib
    bool sdl_window = true; // zarnline-sdl.so, on SDL2
    bool wayland = true;    // the SDL module on a Wayland compositor
};

// The window modules to try, in order, for a display named by DISPLAY, WAYLAND_DISPLAY and
// SDL_VIDEODRIVER (nullptr where unset): plain X first where X is to be used and no driver of
// SDL's was chosen, then SDL's. None where no display is named that a built module can reach,
// and the program then draws in the terminal.
std::vector<std::string> window_modules(const char* display, const char* wayland_display,
                                        const char* video_driver, const BuiltParts& built);

} // namespace zarnline
