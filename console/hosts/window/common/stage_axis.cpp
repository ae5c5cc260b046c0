#include "console/hosts/window/common/stage_axis.h"

namespace console {

StageAxis stage_axis(int source_size, int window_size) {
    if (source_size > 0 && window_size >= source_size && window_size % source_size == 0) {
        const long scale = window_size / source_size;
        // Window pixel q samples picture pixel floor((q + 0.5) * step - 2^-16), whose true
        // value lies at least 0.5 / scale from a boundary; the step's rounding adds up to
        // (q + 0.5) * 2^-17 over the q < scale * source_size pixels of the axis.
        if (scale * scale * source_size + 2 * scale < 65536) {
            return {source_size, static_cast<int>(scale)};
        }
    }
    return {window_size, 1};
}

} // namespace console
