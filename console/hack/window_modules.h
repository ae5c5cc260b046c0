#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace console {

// Which of the optional parts this build has: a build may leave either window module out, and
// Wayland with the SDL one.
struct BuiltParts {
    bool x11_window = true; // the module on plain Xlib
    bool sdl_window = true; // the module on SDL2
    bool wayland = true;    // the SDL module on a Wayland compositor
};

// The window modules of the program `program` to try, in order, for a display named by
// DISPLAY, WAYLAND_DISPLAY and SDL_VIDEODRIVER (nullptr where unset): plain X's (PROGRAM-x11.so)
// first where X is to be used and no driver of SDL's was chosen, then SDL's (PROGRAM-sdl.so).
// None where no display is named that a built module can reach, and the program then draws in
// the terminal.
std::vector<std::string> window_modules(std::string_view program, const char* display,
                                        const char* wayland_display, const char* video_driver,
                                        const BuiltParts& built);

} // namespace console
