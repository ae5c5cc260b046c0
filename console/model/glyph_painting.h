#pragma once

#include "console/model/screen_model.h"

#include <cstdint>
#include <span>

namespace console {

// The text screen drawn in its glyphs, for a presenter that shows it as pixels.
constexpr int text_picture_width = text_columns * glyph_size;
constexpr int text_picture_height = text_rows * glyph_size;

// Paints the glyph of a code page 437 code at `at`, pixel rows `stride` apart: the ink colour
// where the glyph is set, the paper colour elsewhere.
void paint_glyph(std::uint8_t* at, int stride, std::uint8_t code, std::uint8_t ink,
                 std::uint8_t paper);

// Prints a code page 437 character into text cell `column`, `row` (from 0) of the graphics
// screen, glyph in `colour` on colour 0, and records it as printed there.
void print_glyph(GraphicsScreen& screen, int column, int row, std::uint8_t code,
                 std::uint8_t colour);

// Every cell of `screen` in its colours, into text_picture_width x text_picture_height palette
// indices.
void paint_text_screen(const TextScreen& screen, std::span<std::uint8_t> picture);

} // namespace console
