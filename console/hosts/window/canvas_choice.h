#pragma once

#include "console/hosts/window/canvas.h"

#include <memory>

namespace console {

struct X11Window;

// Where the server cannot take fills (see FillCanvas), the cheapest canvas for a picture of
// source_width x source_height in a window of this size, as measured under Xvfb against the
// pixels converted here and shared with the server: the
// server's own scaling pays where its copy of the picture (see StageAxis) is a small part of
// the window, as where the window is a whole multiple across, and then spares a window-sized
// buffer; where the copy is the whole picture, compositing costs the server more than the
// conversion saves here.
CanvasKind cheapest_canvas(int source_width, int source_height, int window_width,
                           int window_height);

// A canvas that fills what changed, where the server takes its pixels as they are made here:
// at every size it costs the server about what the others do, for no window-sized copy of the
// picture here. Elsewhere one of the kind wanted, or of the next kind the server offers (its
// scaling, then pixels shared with it); null where it offers neither, or SDL's was wanted.
std::unique_ptr<Canvas> make_canvas(const X11Window& window, CanvasKind wanted);

} // namespace console
