/*
 * Lists the module files to try for a program's window, in order, after dropping the display names
 * that no built module could use.
 */
#include "console/hack/window_modules.h"

#include "console/hosts/window/loader/window_module.h"

namespace console {

std::vector<std::string> window_modules(std::string_view program, const char* display,
                                        const char* wayland_display, const char* video_driver,
                                        const BuiltParts& built) {
    if (!built.x11_window && !built.sdl_window) return {};
    // Only SDL's module reaches Wayland or reads SDL's driver; without it they name nothing.
    if (!built.sdl_window || !built.wayland) wayland_display = nullptr;
    if (!built.sdl_window) video_driver = nullptr;
    // Asked after the names are cleared, so WAYLAND_DISPLAY alone gives no modules in a build
    // without Wayland.
    if (!display_named(display, wayland_display, video_driver)) return {};
    std::vector<std::string> modules;
    if (built.x11_window && plain_x11_first(display, video_driver)) {
        modules.push_back(std::string(program) + "-x11.so");
    }
    // Added after plain X's too, as the second to try.
    if (built.sdl_window) modules.push_back(std::string(program) + "-sdl.so");
    return modules;
}

} // namespace console
