#pragma once

#include "console/hosts/window/common/canvas.h"
#include "console/hosts/window/common/cheapest_canvas.h"

#include <memory>

namespace console {

struct X11Window;

// A canvas that fills what changed, where the server takes its pixels as they are made here:
// at every size it costs the server about what the others do, for no window-sized copy of the
// picture here. Elsewhere one of the kind wanted, or of the next kind the server offers (its
// scaling, then pixels shared with it); null where it offers neither, or SDL's was wanted.
std::unique_ptr<Canvas> make_canvas(const X11Window& window, CanvasKind wanted);

} // namespace console
