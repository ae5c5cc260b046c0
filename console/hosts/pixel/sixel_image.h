#pragma once

#include "console/model/letterbox.h"
#include "console/model/screen_model.h"
#include "console/model/vga_palette.h"

#include <string>

// The graphics screen in sixels, for terminals that draw them (VT340 and its successors). Pure:
// the model in, bytes out.
namespace console {

// Where the picture stands on a terminal of `columns` × `rows` cells that are `cell_width` ×
// `cell_height` pixels each.
struct SixelLayout {
    int columns = 0;
    int rows = 0;
    int cell_width = 0;
    int cell_height = 0;
    Box picture; // in terminal pixels
    // The cells the picture touches: each update covers whole cell rows of these columns.
    Box cells;

    // The palette index the terminal pixel (x, y) shows: the model pixel under it, or black
    // around the picture.
    std::uint8_t pixel(const GraphicsScreen& screen, int x, int y) const;
};

// The picture kept to the screen's 4:3 look, as large as fits, and a whole multiple of the
// model's size where that fits. The bottom two rows stay clear, since a sixel image reaching
// them would scroll the screen.
SixelLayout sixel_layout(int columns, int rows, int pixel_width, int pixel_height);

// Bytes that bring a terminal showing `previous` (or anything, when null) to `next`: one sixel
// image for each run of cell rows that changed, the palette's colours in colour registers
// numbered as the palette. Empty when nothing changed.
std::string sixel_changes(const GraphicsScreen* previous, const GraphicsScreen& next,
                          const RgbPalette& palette, const SixelLayout& layout);

} // namespace console
