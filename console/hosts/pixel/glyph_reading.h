#pragma once

#include "console/model/screen_model.h"

#include <cstdint>

namespace console {

// A text cell of the graphics screen read back: which glyph it shows, in which colour.
struct TextCellRead {
    int code = -1; // -1: not a glyph in one colour
    std::uint8_t colour = 0;
};

// The glyph the 8 x 8 block at text `column`, `row` (from 0) shows, in one colour on black; a
// blank block reads as a space. A shape shared by several codes reads as the plain ASCII one.
TextCellRead read_text_cell(const GraphicsScreen& screen, int column, int row);

} // namespace console
