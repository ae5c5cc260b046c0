/*
 * Draws characters as palette indices, one byte a pixel: both the single-cell print and the
 * whole-screen paint go through one glyph painter, which clips nothing, so its target must have
 * room for the full glyph.
 */
#include "console/model/glyph_painting.h"

#include "console/model/font.h"

namespace console {

void paint_glyph(std::uint8_t* at, int stride, std::uint8_t code, std::uint8_t ink,
                 std::uint8_t paper) {
    const Glyph& shape = glyph(code);
    for (int y = 0; y < glyph_size; ++y, at += stride) {
        for (int x = 0; x < glyph_size; ++x) {
            // The highest bit is leftmost: a row byte of 0x81 inks only x = 0 and x = 7.
            const bool set = (shape[y] >> (glyph_size - 1 - x)) & 1;
            at[x] = set ? ink : paper;
        }
    }
}

void print_glyph(GraphicsScreen& screen, int column, int row, std::uint8_t code,
                 std::uint8_t colour) {
    paint_glyph(screen.cell_pixels(column, row), graphics_width, code, colour, 0);
    screen.cell(column, row) = {code, colour, true};
}

void paint_text_screen(const TextScreen& screen, std::span<std::uint8_t> picture) {
    for (int row = 1; row <= text_rows; ++row) {
        for (int column = 1; column <= text_columns; ++column) {
            const TextCell& cell = screen.at(row, column);
            // Rows and columns count from 1 here, so row 2, column 3 starts 8 pixel rows down and
            // 16 pixels in.
            const std::size_t offset =
                static_cast<std::size_t>((row - 1) * glyph_size) * text_picture_width +
                static_cast<std::size_t>((column - 1) * glyph_size);
            paint_glyph(picture.data() + offset, text_picture_width, cell.code, cell.foreground,
                        cell.background);
        }
    }
}

} // namespace console
