/*
 * Builds the ordered list of window modules to try from the build's parts and the display
 * variables. Names that no built module can use are cleared before the display test, so they can't
 * count as a display.
 */
#include "zarnline/window_modules.h"

#include "console/hosts/window/loader/window_module.h"

namespace zarnline {

std::vector<std::string> window_modules(const char* display, const char* wayland_display,
                                        const char* video_driver, const BuiltParts& built) {
    if (!built.x11_window && !built.sdl_window) return {};
    // Only SDL's module reaches Wayland or reads SDL's driver; without it they name nothing.
    if (!built.sdl_window || !built.wayland) wayland_display = nullptr;
    if (!built.sdl_window) video_driver = nullptr;
    if (!console::display_named(display, wayland_display, video_driver)) return {};
    std::vector<std::string> modules;
    // Without SDL's module the driver is already null here, so a leftover SDL_VIDEODRIVER has no
    // say in this choice.
    if (built.x11_window && console::plain_x11_first(display, video_driver)) {
        modules.emplace_back("zarnline-x11.so");
    }
    if (built.sdl_window) modules.emplace_back("zarnline-sdl.so");
    return modules;
}

} // namespace zarnline
