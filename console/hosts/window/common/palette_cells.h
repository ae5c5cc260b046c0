#pragma once

#include "console/model/vga_palette.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace console {

// The colours of a display whose pixels index a colour map (8 bits or fewer), as far as the
// palette is concerned: the pixel that shows each palette entry.

// Asks the map for a cell showing the colour, shared with any client that asks the same:
// its pixel, or nothing where the map has no cell left for it.
using AllocateCell = std::function<std::optional<std::uint32_t>(Rgb)>;
// The colours the map's cells show now, by pixel.
using ReadCells = std::function<std::vector<Rgb>()>;

// Each distinct colour of `palette` is asked for once; the entries the map has no cell for
// take the nearest colour it shows (read once, and only then).
std::array<std::uint32_t, 256> palette_pixels(const RgbPalette& palette,
                                              const AllocateCell& allocate,
                                              const ReadCells& read_cells);

// The index of the colour of `cells` nearest to `wanted` (the first of equals); `cells` is
// not empty.
std::size_t nearest_cell(const std::vector<Rgb>& cells, Rgb wanted);

} // namespace console
