#include "console/hosts/window/common/cheapest_canvas.h"

#include "console/hosts/window/common/stage_axis.h"
#include "console/model/letterbox.h"

namespace console {
namespace {

// How many times the window's pixels must outnumber the server's copy for its scaling to pay:
// at 1920 x 1080, 1.3 times, compositing cost the server far more than converting here; at
// 960 x 720, 3 times, about the same for three quarters of the memory; at 3840 x 2160, 12
// times, about the same for a third of it (bench/RESULTS.md).
constexpr long server_scaling_ratio = 2;

} // namespace

CanvasKind cheapest_canvas(int source_width, int source_height, int window_width,
                           int window_height) {
    const Box picture = fit_centred(window_width, window_height, 4, 3);
    const long stage = static_cast<long>(stage_axis(source_width, picture.width).size) *
                       stage_axis(source_height, picture.height).size;
    const long window = static_cast<long>(window_width) * window_height;
    return stage > 0 && window >= server_scaling_ratio * stage ? CanvasKind::render
                                                               : CanvasKind::shared_memory;
}

} // namespace console
