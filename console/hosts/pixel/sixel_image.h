#pragma once

#include "console/model/box.h"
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
    // The cells the picture touches.
    Box cells;
};

// The picture kept to the screen's 4:3 look, as large as fits, and a whole multiple of the
// model's size where that fits, at most six times it. The bottom two rows stay clear, since a
// sixel image reaching them would scroll the screen.
SixelLayout sixel_layout(int columns, int rows, int pixel_width, int pixel_height);

// Bytes that bring a terminal showing `previous` to `next`: for each cell row that changed, one
// sixel image of the cells from its first changed pixel to its last, split where more than two
// unchanged cells lie between, and joined with the one above where a single image costs fewer
// bytes (a terminal's work goes with the number of images). Without `previous`, one
// image of the whole picture. Around the picture nothing is painted: the terminal shows its
// cells' background there (the host clears them to black). The palette's colours go in colour
// registers numbered as the palette. Empty when nothing changed.
std::string sixel_changes(const GraphicsScreen* previous, const GraphicsScreen& next,
                          const RgbPalette& palette, const SixelLayout& layout);

} // namespace console
