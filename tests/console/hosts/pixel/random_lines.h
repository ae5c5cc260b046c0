#pragma once

#include "console/model/draw_line.h"

#include <random>

namespace test_support {

// Lines anywhere, partly off the screen, in any colour: a trail's worth of pixels to encode.
inline void draw_random_lines(console::GraphicsScreen& screen, std::mt19937& random, int count) {
    std::uniform_int_distribution<int> x(-20, 340), y(-20, 220), colour(0, 255);
    for (int i = 0; i < count; ++i) {
        console::pixels::draw_line(screen, x(random), y(random), x(random), y(random),
                                   static_cast<std::uint8_t>(colour(random)));
    }
}

} // namespace test_support
