#pragma once

#include "console/hosts/window/common/canvas.h"

namespace console {

// Where the server cannot take fills (see FillCanvas), the cheapest canvas for a picture of
// source_width x source_height in a window of this size, as measured under Xvfb against the
// pixels converted here and shared with the server: the
// server's own scaling pays where its copy of the picture (see StageAxis) is a small part of
// the window, as where the window is a whole multiple across, and then spares a window-sized
// buffer; where the copy is the whole picture, compositing costs the server more than the
// conversion saves here.
CanvasKind cheapest_canvas(int source_width, int source_height, int window_width,
                           int window_height);

} // namespace console
