#include "console/model/font.h"
#include "console/model/glyph_painting.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

using namespace console;

// Each cell lands at its own place, in its own colours, with the glyph's leftmost pixel in the
// highest bit; the last cell shows that rows are a whole picture apart.
TEST(GlyphPainting, TheTextScreenAsPixels) {
    TextScreen text;
    text.at(1, 1) = {'A', 14, 1};
    text.at(25, 80) = {'g', 4, 2};
    text.at(13, 40) = {219, 9, 3}; // a full block: nothing of the paper shows
    std::vector<std::uint8_t> picture(text_picture_width * text_picture_height, 99);
    paint_text_screen(text, picture);
    struct Cell {
        int row, column;
        std::uint8_t code, ink, paper;
    };
    for (const Cell& cell : {Cell{1, 1, 'A', 14, 1}, Cell{25, 80, 'g', 4, 2},
                             Cell{13, 40, 219, 9, 3}, Cell{1, 2, ' ', 7, 0}}) {
        const Glyph& shape = glyph(cell.code);
        for (int y = 0; y < glyph_size; ++y) {
            for (int x = 0; x < glyph_size; ++x) {
                const int at = ((cell.row - 1) * glyph_size + y) * text_picture_width +
                               (cell.column - 1) * glyph_size + x;
                const bool set = shape[y] & (0x80 >> x);
                ASSERT_EQ(picture[at], set ? cell.ink : cell.paper)
                    << "cell " << cell.row << "," << cell.column << " pixel " << x << "," << y;
            }
        }
    }
}

} // namespace
