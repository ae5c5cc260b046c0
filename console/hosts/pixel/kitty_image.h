#pragma once

#include "console/model/box.h"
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

// Where a whole image stands (cells counted from 0) and at what size. `scale` 0: the screen's
// own pixels, stretched by the terminal over `cells`. Otherwise a whole multiple of the screen
// at its 4:3 look, `scale` x 320 by `scale` x 240 pixels, which the terminal shows pixel for
// pixel from the corner of `cells`: no model pixel column comes out wider than another.
struct KittyPlacement {
    Box cells;
    int scale = 0;
    friend bool operator==(const KittyPlacement&, const KittyPlacement&) = default;
};

// The largest whole multiple that fits a terminal of `columns` x `rows` cells and
// `pixel_width` x `pixel_height` pixels, centred on whole cells, at most 4 times the screen (a
// whole image goes out again for every drawing); stretched over the cells where the pixels
// are not known or the window is smaller than the screen.
KittyPlacement kitty_placement(int columns, int rows, int pixel_width, int pixel_height);

// Bytes that replace the image with the whole of `screen`, placed as `where` says.
std::string kitty_whole_picture(const GraphicsScreen& screen, const RgbPalette& palette,
                                const KittyPlacement& where);
// The same, stretched by the terminal over `cells`.
inline std::string kitty_whole_picture(const GraphicsScreen& screen, const RgbPalette& palette,
                                       const Box& cells) {
    return kitty_whole_picture(screen, palette, KittyPlacement{cells, 0});
}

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
