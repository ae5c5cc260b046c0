#include "console/hosts/window/common/palette_cells.h"

#include <gtest/gtest.h>
#include <map>
#include <set>
#include <vector>

namespace {

using namespace console;

std::uint32_t key(Rgb colour) {
    return std::uint32_t{colour.red} << 16 | std::uint32_t{colour.green} << 8 | colour.blue;
}

// A colour map of `size` cells, `free` of them still to give out: a cell asked for again is
// shared, as the server shares read-only cells.
struct FakeMap {
    std::vector<Rgb> cells;
    std::size_t free;
    std::map<std::uint32_t, std::uint32_t> given;
    int asked = 0, reads = 0;

    FakeMap(std::size_t size, std::size_t free_cells) : cells(size), free(free_cells) {
        // The cells already taken show a grey ramp, as another client's might.
        for (std::size_t i = 0; i < size - free; ++i) {
            const auto level = static_cast<std::uint8_t>(i * 255 / (size - free));
            cells[i] = {level, level, level};
        }
    }
    AllocateCell allocate() {
        return [this](Rgb colour) -> std::optional<std::uint32_t> {
            ++asked;
            if (auto found = given.find(key(colour)); found != given.end()) return found->second;
            if (free == 0) return std::nullopt;
            const auto pixel = static_cast<std::uint32_t>(cells.size() - free--);
            cells[pixel] = colour;
            return given[key(colour)] = pixel;
        };
    }
    ReadCells read() {
        return [this] {
            ++reads;
            return cells;
        };
    }
};

TEST(PaletteCells, RoomForEveryColourShowsThePaletteExactlyOneCellAColour) {
    const RgbPalette& palette = vga_palette();
    std::set<std::uint32_t> distinct;
    for (const Rgb& colour : palette)
        distinct.insert(key(colour));
    // An 8-bit screen's default map, its black and white already taken.
    FakeMap map(256, 254);
    const auto pixels = palette_pixels(palette, map.allocate(), map.read());
    EXPECT_EQ(map.asked, static_cast<int>(distinct.size()));
    EXPECT_EQ(map.reads, 0);
    for (std::size_t i = 0; i < palette.size(); ++i)
        EXPECT_EQ(map.cells[pixels[i]], palette[i]) << "entry " << i;
}

TEST(PaletteCells, AFullMapGivesTheNearestColourItShows) {
    const RgbPalette& palette = vga_palette();
    FakeMap map(256, 40);
    const auto pixels = palette_pixels(palette, map.allocate(), map.read());
    EXPECT_EQ(map.reads, 1);
    int exact = 0;
    for (std::size_t i = 0; i < palette.size(); ++i) {
        const Rgb shown = map.cells[pixels[i]];
        exact += shown == palette[i];
        EXPECT_EQ(shown, map.cells[nearest_cell(map.cells, palette[i])]) << "entry " << i;
    }
    // The 40 colours it had room for, and the greys the map already showed.
    EXPECT_GE(exact, 40);
    EXPECT_LT(exact, 256);
}

TEST(PaletteCells, NearestCellIsTheClosestAndTheFirstOfEquals) {
    const std::vector<Rgb> cells = {{0, 0, 0}, {200, 0, 0}, {0, 0, 200}, {200, 0, 0}};
    EXPECT_EQ(nearest_cell(cells, {10, 10, 10}), 0u);
    EXPECT_EQ(nearest_cell(cells, {180, 20, 0}), 1u);
    EXPECT_EQ(nearest_cell(cells, {200, 0, 0}), 1u);
    EXPECT_EQ(nearest_cell(cells, {0, 40, 150}), 2u);
}

} // namespace
