#include "tools/icon_image.h"

#include "console/model/draw_line.h"
#include "console/model/font.h"
#include "console/model/vga_palette.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string_view>

namespace tools {
namespace {

// Where a large icon is drawn at half its size, each pixel then doubled: the graphics screen
// is the canvas, and past this a thicker line looks no better.
constexpr int largest_drawn = 200;
constexpr std::uint8_t initial_ink = 15; // white
constexpr std::uint8_t outline = 0;

// The trail: a fan of lines whose end points step up the left side and down the right, so
// that they cross behind the initial, in colours stepping through the palette's bright hues
// (32 to 55), each `thickness` pixels wide.
void draw_trail(console::GraphicsScreen& canvas, int size) {
    // Few enough to stay apart where they run side by side.
    const int count = std::clamp(size / 10, 4, 10);
    const int thickness = std::max(1, size / 48);
    auto at = [size](double fraction) { return static_cast<int>(std::lround(fraction * size)); };
    for (int i = 0; i < count; ++i) {
        const double f = static_cast<double>(i) / (count - 1);
        const int x1 = at(0.08 + 0.08 * f), y1 = at(0.86 - 0.72 * f);
        const int x2 = at(0.92 - 0.08 * f), y2 = at(0.14 + 0.72 * f);
        const auto colour = static_cast<std::uint8_t>(32 + (i * 24 / count) % 24);
        for (int d = 0; d < thickness; ++d)
            console::pixels::draw_line(canvas, x1, y1 + d, x2, y2 + d, colour);
    }
}

// The board's initial from the program's font, as large as a whole multiple fits in half the
// tile, centred, with a thin black outline so that it stands out of the trail.
void draw_initial(console::GraphicsScreen& canvas, int size) {
    const console::Glyph& glyph = console::glyph('Z');
    const int scale = std::max(1, static_cast<int>(std::lround(size * 0.55 / 8)));
    const int border = std::max(1, scale / 3);
    const int left = (size - 8 * scale) / 2, top = (size - 7 * scale) / 2;
    auto set = [&glyph](int x, int y) { return (glyph[y] & (0x80 >> x)) != 0; };
    for (int pass = 0; pass < 2; ++pass) {
        const int grow = pass == 0 ? border : 0;
        for (int gy = 0; gy < 8; ++gy) {
            for (int gx = 0; gx < 8; ++gx) {
                if (!set(gx, gy)) continue;
                for (int y = top + gy * scale - grow; y < top + (gy + 1) * scale + grow; ++y)
                    for (int x = left + gx * scale - grow; x < left + (gx + 1) * scale + grow; ++x)
                        if (x >= 0 && y >= 0 && x < size && y < size)
                            canvas.at(x, y) = pass == 0 ? outline : initial_ink;
            }
        }
    }
}

// Whether (x, y) of a size x size tile lies inside its rounded corners.
bool inside_tile(int x, int y, int size) {
    const double radius = size / 6.0;
    const double cx = std::clamp(x + 0.5, radius, size - radius);
    const double cy = std::clamp(y + 0.5, radius, size - radius);
    return std::hypot(x + 0.5 - cx, y + 0.5 - cy) <= radius;
}

// The tile of an icon of `size`, its pixels' colours from `colour_at` (a palette index for a
// pixel of the tile), in the margin's frame of transparency.
template <typename ColourAt> Image tile_icon(int size, ColourAt colour_at) {
    const int margin = icon_margin(size);
    const int tile = size - 2 * margin;
    Image icon{size, size, std::vector<std::uint8_t>(static_cast<std::size_t>(size) * size * 4)};
    for (int y = 0; y < tile; ++y) {
        for (int x = 0; x < tile; ++x) {
            if (!inside_tile(x, y, tile)) continue; // transparent, as the buffer starts
            const console::Rgb colour = console::vga_palette()[colour_at(x, y)];
            std::uint8_t* pixel = &icon.rgba[(static_cast<std::size_t>(y + margin) * size +
                                              static_cast<std::size_t>(x + margin)) *
                                             4];
            pixel[0] = colour.red;
            pixel[1] = colour.green;
            pixel[2] = colour.blue;
            pixel[3] = 255;
        }
    }
    return icon;
}

// One of the board's card pictures, five cells across and four down: a frame, which reads as
// one shape at any size.
constexpr std::array<std::string_view, 4> card_picture{"#####", "#...#", "#...#", "#####"};
constexpr std::uint8_t board_blue = 1, card_green = 2, block_yellow = 14;

} // namespace

int icon_margin(int size) {
    return std::max(1, size / 16);
}

Image zarnline_icon(int size) {
    const int tile = size - 2 * icon_margin(size);
    const int drawn = tile > largest_drawn ? (tile + 1) / 2 : tile;
    const int repeat = tile > largest_drawn ? 2 : 1;
    // On the heap: a whole screen is too large for a small stack.
    const auto owned_canvas = std::make_unique<console::GraphicsScreen>();
    console::GraphicsScreen& canvas = *owned_canvas;
    draw_trail(canvas, drawn);
    draw_initial(canvas, drawn);
    return tile_icon(size, [&](int x, int y) { return canvas.at(x / repeat, y / repeat); });
}

Image pairdeal_icon(int size) {
    const int tile = size - 2 * icon_margin(size);
    // Two cards of five blocks and a block between them, with room of a block at each side.
    const int block = std::max(1, tile / 13);
    const int card_width = 5 * block, card_height = 4 * 2 * block;
    // A pixel more between the cards where that centres them to the pixel.
    const int gap = block + (tile - 11 * block) % 2;
    const int left = (tile - (2 * card_width + gap)) / 2;
    const int top = (tile - card_height) / 2;
    return tile_icon(size, [&](int x, int y) {
        const int across = x - left, down = y - top;
        if (down < 0 || down >= card_height || across < 0) return board_blue;
        const int card = across / (card_width + gap);
        const int within = across % (card_width + gap);
        if (card > 1 || within >= card_width) return board_blue;
        const auto row = static_cast<std::size_t>(down / (2 * block));
        const auto column = static_cast<std::size_t>(within / block);
        return card_picture[row][column] == '#' ? block_yellow : card_green;
    });
}

} // namespace tools
