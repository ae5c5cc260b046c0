#pragma once

#include "console/model/screen_model.h"

#include <cstdint>

// Pixels on a screen, apart from the program-facing console::draw_line.
namespace console::pixels {

// A solid line, both end points included, clipped pixel by pixel to the screen. Integer
// Bresenham stepping from the first point, so the same end points in the same order always
// give the same pixels and drawing a line again in colour 0 removes exactly those pixels.
void draw_line(GraphicsScreen& screen, int x1, int y1, int x2, int y2, std::uint8_t colour);

} // namespace console::pixels
