#pragma once

#include <cstdint>
#include <vector>

namespace tools {

// An RGBA picture, four bytes a pixel, rows top to bottom.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

// The transparent margin around an icon's tile, as the icon theme's guidelines leave it: a
// sixteenth of the size, rounded down (1 pixel at 16 and 24, 2 at 32, 16 at 256).
int icon_margin(int size);

// zarnline's icon, `size` pixels square (up to 400): a short trail of thick lines stepping
// through the palette behind the board's initial, on a black tile with rounded corners inside
// the margin; drawn for each size with the program's own line drawing and glyph, so that it
// stays sharp and reads even at 16 pixels.
Image zarnline_icon(int size);

// pairDeal's icon, `size` pixels square: a pair, two cards showing the same picture of yellow
// blocks on green, on the board's blue in a tile with rounded corners inside the margin. Each
// block is a whole number of pixels, a cell twice as tall as wide as a terminal shows it, so
// the picture stays sharp at every size; at 16 pixels a block is one pixel across.
Image pairdeal_icon(int size);

} // namespace tools
