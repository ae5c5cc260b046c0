#pragma once

#include "console/model/letterbox.h"
#include "console/model/screen_model.h"
#include "console/model/vga_palette.h"

#include <string>

// The graphics screen as one image in a terminal that speaks the kitty graphics protocol: sent
// whole once, then edited in place where pixels changed. Pure: the model in, bytes out.
namespace console {

// One command's payload at most: terminals still in use mishandle edits sent in several chunks.
constexpr std::size_t kitty_chunk_limit = 4096;

// The image this program owns in the terminal; any other number the terminal knows is left alone.
constexpr int kitty_image_id = 7531;

// Bytes that replace the image with the whole of `screen`, stretched by the terminal over
// `cells` (columns and rows counted from 0).
std::string kitty_whole_picture(const GraphicsScreen& screen, const RgbPalette& palette,
                                const Box& cells);

// Bytes that edit the image showing `previous` into one showing `next`: compressed rectangles
// around the changed pixels, the others sent transparent so that they stay as they are. Each
// edit is one command within `kitty_chunk_limit`. Empty when nothing changed.
std::string kitty_changes(const GraphicsScreen& previous, const GraphicsScreen& next,
                          const RgbPalette& palette);

// The cells the picture covers on a terminal of `columns` x `rows` cells of `cell_width` x
// `cell_height` pixels: as large as fits at the screen's 4:3 look, centred.
Box kitty_cells(int columns, int rows, int cell_width, int cell_height);

// Removes the image and every placement of it.
std::string kitty_delete_picture();

} // namespace console
