/*
 * Reaches through an SDL window to the X connection and window id beneath it, and picks the canvas
 * that draws there. The lookups share one query, which yields nothing for a null window or a
 * driver other than X11. Callers then get a null or zero value, or SDL's own surface as canvas.
 */
#include "console/hosts/window/sdl/sdl_x11_window.h"

#include "console/hosts/window/sdl/sdl_surface_canvas.h"
#include "console/hosts/window/xlib/canvas_choice.h"
#include "console/hosts/window/xlib/foreign_window.h"

#include <SDL.h>
#include <SDL_syswm.h>

namespace console {
namespace {

std::optional<SDL_SysWMinfo> x11_info_of(SDL_Window* window) {
    SDL_SysWMinfo info;
    // SDL reads the version to learn which structure layout the caller was built with, so it must
    // be set before the query.
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) {
        return std::nullopt;
    }
    return info;
}

} // namespace

Display* x_connection_of(SDL_Window* window) {
    const auto info = x11_info_of(window);
    return info ? info->info.x11.display : nullptr;
}

unsigned long x_window_id_of(SDL_Window* window) {
    const auto info = x11_info_of(window);
    return info ? info->info.x11.window : 0;
}

std::optional<X11Window> x11_window_of(SDL_Window* window) {
    const auto info = x11_info_of(window);
    if (!info) return std::nullopt;
    // The indexed lookup is tried only when the first finds no window it can use.
    if (auto target = x11_window_of(info->info.x11.display, info->info.x11.window)) return target;
    return x11_indexed_window_of(info->info.x11.display, info->info.x11.window);
}

std::unique_ptr<Canvas> make_canvas(SDL_Window* window, CanvasKind wanted) {
    if (wanted != CanvasKind::sdl_surface) {
        if (const std::optional<X11Window> target = x11_window_of(window)) {
            if (auto canvas = make_canvas(*target, wanted)) return canvas;
        }
    }
    return std::make_unique<SdlSurfaceCanvas>(window);
}

void watch_foreign_window(SDL_Window* window) {
    if (const auto info = x11_info_of(window))
        watch_foreign_window(info->info.x11.display, info->info.x11.window);
}

} // namespace console
