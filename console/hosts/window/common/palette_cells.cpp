/*
 * Finds a pixel for each palette entry in two passes: the first asks for a cell per distinct
 * colour and notes the answer, refusals included; the second hands the answers out and falls back
 * to the nearest existing cell for refused colours.
 */
#include "console/hosts/window/common/palette_cells.h"

#include <map>

namespace console {
namespace {

std::uint32_t key_of(Rgb colour) {
    return std::uint32_t{colour.red} << 16 | std::uint32_t{colour.green} << 8 | colour.blue;
}

int distance(Rgb a, Rgb b) {
    const auto square = [](int d) { return d * d; };
    return square(a.red - b.red) + square(a.green - b.green) + square(a.blue - b.blue);
}

} // namespace

std::size_t nearest_cell(const std::vector<Rgb>& cells, Rgb wanted) {
    std::size_t best = 0;
    for (std::size_t i = 1; i < cells.size(); ++i) {
        // Strictly nearer, so the lowest index wins a tie.
        if (distance(cells[i], wanted) < distance(cells[best], wanted)) best = i;
    }
    return best;
}

std::array<std::uint32_t, 256> palette_pixels(const RgbPalette& palette,
                                              const AllocateCell& allocate,
                                              const ReadCells& read_cells) {
    // A colour the palette repeats takes one cell: the map's cells are few and shared.
    std::map<std::uint32_t, std::optional<std::uint32_t>> asked;
    for (const Rgb& colour : palette) {
        const auto [place, added] = asked.try_emplace(key_of(colour));
        if (added) place->second = allocate(colour);
    }
    std::array<std::uint32_t, 256> pixels{};
    std::optional<std::vector<Rgb>> cells;
    for (std::size_t i = 0; i < palette.size(); ++i) {
        if (const auto& pixel = asked[key_of(palette[i])]) {
            pixels[i] = *pixel;
            continue;
        }
        // Read after the last request, so the cells just allocated for other entries are
        // candidates too.
        if (!cells) cells = read_cells();
        // With no cells to choose from, the entry keeps pixel 0.
        if (!cells->empty())
            pixels[i] = static_cast<std::uint32_t>(nearest_cell(*cells, palette[i]));
    }
    return pixels;
}

} // namespace console
