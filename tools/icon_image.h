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

// `source` shown at `aspect` (width over height, as a monitor would show it) in a square of
// `size` pixels: as large as fits, centred, transparent around it. Each pixel is the mean of
// a 4 x 4 grid of samples, so a shrunken picture keeps its thin lines as fainter ones.
Image fit_in_square(const Image& source, double aspect, int size);

// zarnline's icon, `size` pixels square (up to 400): a short trail of thick lines stepping
// through the palette behind the board's initial, on a black tile with rounded corners; drawn
// for each size with the program's own line drawing and glyph, so that it stays sharp and
// reads even at 16 pixels.
Image zarnline_icon(int size);

} // namespace tools
