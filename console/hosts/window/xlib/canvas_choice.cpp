/*
 * Tries the canvases in a fixed order and returns the first that attaches, so its kind may differ
 * from `wanted`.
 */
#include "console/hosts/window/xlib/canvas_choice.h"

#include "console/hosts/window/xlib/fill_canvas.h"
#include "console/hosts/window/xlib/render_canvas.h"
#include "console/hosts/window/xlib/shared_memory_canvas.h"
#include "console/hosts/window/xlib/x11_window.h"

namespace console {
std::unique_ptr<Canvas> make_canvas(const X11Window& window, CanvasKind wanted) {
    if (wanted == CanvasKind::sdl_surface) return nullptr;
    if (auto canvas = FillCanvas::attach(window)) return canvas;
    // Only a wish for render tries it; if it cannot attach, shared memory follows.
    if (wanted == CanvasKind::render) {
        if (auto canvas = RenderCanvas::attach(window)) return canvas;
    }
    return SharedMemoryCanvas::attach(window);
}

} // namespace console
