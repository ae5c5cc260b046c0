/*
 * Steps from one end point to the other, with a running error choosing whether x, y or both move.
 */
#include "console/model/draw_line.h"

#include <cstdlib>

namespace console::pixels {

void draw_line(GraphicsScreen& screen, int x1, int y1, int x2, int y2, std::uint8_t colour) {
    const int dx = std::abs(x2 - x1);
    const int dy = -std::abs(y2 - y1);
    const int step_x = x1 < x2 ? 1 : -1;
    const int step_y = y1 < y2 ? 1 : -1;
    int error = dx + dy;
    int x = x1;
    int y = y1;
    for (;;) {
        if (x >= 0 && x < graphics_width && y >= 0 && y < graphics_height) screen.set(x, y, colour);
        if (x == x2 && y == y2) break;
        // Both tests use the error from before either step. From (0,0) to (3,1) it starts at 2,
        // and the pixels are (0,0), (1,0), (2,1), (3,1).
        const int twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            x += step_x;
        }
        if (twice <= dx) {
            error += dx;
            y += step_y;
        }
    }
}

} // namespace console::pixels
