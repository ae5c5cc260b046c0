#include "tools/icon_image.h"

#include "console/model/draw_line.h"
#include "console/model/font.h"
#include "console/model/vga_palette.h"

#include <algorithm>
#include <cmath>

namespace tools {
namespace {

constexpr int samples = 4;

struct Area {
    int left, top, width, height;
};

Area centred_area(double aspect, int size) {
    int width = size;
    int height = static_cast<int>(std::lround(size / aspect));
    if (height > size) {
        height = size;
        width = static_cast<int>(std::lround(size * aspect));
    }
    return {(size - width) / 2, (size - height) / 2, width, height};
}

// The mean colour of the samples that destination pixel (x, y) of `area` covers.
void sample(const Image& source, const Area& area, int x, int y, std::uint8_t* out) {
    unsigned sums[4] = {0, 0, 0, 0};
    for (int sy = 0; sy < samples; ++sy) {
        for (int sx = 0; sx < samples; ++sx) {
            const int from_x = (x * samples + sx) * source.width / (area.width * samples);
            const int from_y = (y * samples + sy) * source.height / (area.height * samples);
            const std::uint8_t* pixel =
                &source.rgba[(static_cast<std::size_t>(from_y) * source.width + from_x) * 4];
            for (int c = 0; c < 4; ++c)
                sums[c] += pixel[c];
        }
    }
    for (int c = 0; c < 4; ++c)
        out[c] = static_cast<std::uint8_t>((sums[c] + samples * samples / 2) / (samples * samples));
}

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

} // namespace

Image zarnline_icon(int size) {
    const int drawn = size > largest_drawn ? (size + 1) / 2 : size;
    const int repeat = size > largest_drawn ? 2 : 1;
    console::GraphicsScreen canvas;
    draw_trail(canvas, drawn);
    draw_initial(canvas, drawn);
    Image icon{size, size, std::vector<std::uint8_t>(static_cast<std::size_t>(size) * size * 4)};
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const console::Rgb colour = console::vga_palette()[canvas.at(x / repeat, y / repeat)];
            std::uint8_t* pixel = &icon.rgba[(static_cast<std::size_t>(y) * size + x) * 4];
            if (!inside_tile(x, y, size)) continue; // transparent, as the buffer starts
            pixel[0] = colour.red;
            pixel[1] = colour.green;
            pixel[2] = colour.blue;
            pixel[3] = 255;
        }
    }
    return icon;
}

Image fit_in_square(const Image& source, double aspect, int size) {
    Image square{size, size, std::vector<std::uint8_t>(static_cast<std::size_t>(size) * size * 4)};
    const Area area = centred_area(aspect, size);
    for (int y = 0; y < area.height; ++y) {
        for (int x = 0; x < area.width; ++x) {
            const std::size_t at =
                (static_cast<std::size_t>(area.top + y) * size + area.left + x) * 4;
            sample(source, area, x, y, &square.rgba[at]);
        }
    }
    return square;
}

} // namespace tools
