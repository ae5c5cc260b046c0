/*
 * Fits a box by height first, cuts it to the width, then takes the height from that width.
 */
#include "console/model/letterbox.h"

#include <algorithm>

namespace console {
namespace {

// numerator / denominator to the nearest whole number, halves up; both non-negative.
int rounded_ratio(long numerator, long denominator) {
    return static_cast<int>((2 * numerator + denominator) / (2 * denominator));
}

} // namespace

Box fit_centred(int width, int height, int aspect_width, int aspect_height) {
    width = std::max(width, 0);
    height = std::max(height, 0);
    const int fitted_width =
        std::min(width, rounded_ratio(long{height} * aspect_width, aspect_height));
    // For 4:3 in 600 x 800, the width 1067 is cut to 600, the height becomes 450 and the box
    // starts at y 175.
    const int fitted_height =
        std::min(height, rounded_ratio(long{fitted_width} * aspect_height, aspect_width));
    return {(width - fitted_width) / 2, (height - fitted_height) / 2, fitted_width, fitted_height};
}

} // namespace console
