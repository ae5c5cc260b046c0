#include "console/hosts/pixel/sixel_image.h"

#include "console/terminal/encoder.h"

#include <algorithm>
#include <array>
#include <vector>

namespace console {
namespace {

constexpr int band_height = 6;

// The model row each terminal pixel row of the picture shows; -1 outside it.
int model_row(const SixelLayout& layout, int y) {
    if (y < layout.picture.y || y >= layout.picture.y + layout.picture.height) return -1;
    return (y - layout.picture.y) * graphics_height / layout.picture.height;
}

// A sixel level: 0..255 as the percentage that terminals take.
int percent(std::uint8_t level) {
    return (level * 100 + 127) / 255;
}

// One colour's row of sixels in a band, run-length encoded, trailing blanks left out.
void append_colour_row(std::string& out, const std::vector<std::uint8_t>& bits, int first,
                       int last) {
    const auto flush = [&](std::uint8_t sixel, int count) {
        const char c = static_cast<char>('?' + sixel);
        if (count > 3) {
            out += '!';
            append_number(out, count);
            out += c;
        } else {
            out.append(static_cast<std::size_t>(count), c);
        }
    };
    if (first > 0) flush(0, first);
    for (int x = first; x <= last;) {
        int run = 1;
        while (x + run <= last &&
               bits[static_cast<std::size_t>(x + run)] == bits[static_cast<std::size_t>(x)])
            ++run;
        flush(bits[static_cast<std::size_t>(x)], run);
        x += run;
    }
}

// The colours one band of six pixel rows uses, each with its sixels and the columns they span.
struct Band {
    int width = 0;
    std::vector<int> used;
    std::array<std::vector<std::uint8_t>, 256> bits;
    std::array<int, 256> first{};
    std::array<int, 256> last{};
    std::array<bool, 256> in_band{};

    void add(int index, int x, int row) {
        const auto i = static_cast<std::size_t>(index);
        if (!in_band[i]) {
            in_band[i] = true;
            used.push_back(index);
            if (bits[i].empty()) bits[i].assign(static_cast<std::size_t>(width), 0);
            first[i] = last[i] = x;
        }
        first[i] = std::min(first[i], x);
        last[i] = std::max(last[i], x);
        bits[i][static_cast<std::size_t>(x)] |= static_cast<std::uint8_t>(1 << row);
    }

    // Back to empty, clearing only what was used.
    void clear() {
        for (const int index : used) {
            const auto i = static_cast<std::size_t>(index);
            std::fill(bits[i].begin() + first[i], bits[i].begin() + last[i] + 1, 0);
            in_band[i] = false;
        }
        used.clear();
    }
};

void append_register(std::string& out, int index, Rgb colour) {
    out += '#';
    append_number(out, index);
    out += ";2;";
    append_number(out, percent(colour.red));
    out += ';';
    append_number(out, percent(colour.green));
    out += ';';
    append_number(out, percent(colour.blue));
}

// Terminal pixel rows top..bottom (exclusive) of the picture's cell columns as one image, at
// the cursor standing on its top left cell. Colour registers are defined as each is first used.
void append_image(std::string& out, const GraphicsScreen& screen, const RgbPalette& palette,
                  const SixelLayout& layout, int top, int bottom) {
    const int left = layout.cells.x * layout.cell_width;
    const int width = layout.cells.width * layout.cell_width;
    append_cursor_position(out, top / layout.cell_height + 1, layout.cells.x + 1);
    // Pixel aspect 1:1, and pixels no sixel sets stay as they are.
    out += "\x1bP0;1;0q\"1;1;";
    append_number(out, width);
    out += ';';
    append_number(out, bottom - top);

    std::array<bool, 256> defined{};
    Band band;
    band.width = width;
    for (int y = top; y < bottom; y += band_height) {
        for (int r = 0; r < std::min(band_height, bottom - y); ++r) {
            for (int x = 0; x < width; ++x)
                band.add(layout.pixel(screen, left + x, y + r), x, r);
        }
        for (const int index : band.used) {
            const auto i = static_cast<std::size_t>(index);
            if (!defined[i]) append_register(out, index, palette[i]);
            defined[i] = true;
            out += '#';
            append_number(out, index);
            append_colour_row(out, band.bits[i], band.first[i], band.last[i]);
            out += '$';
        }
        band.clear();
        out += '-';
    }
    out += "\x1b\\";
}

// Which model rows differ between the two screens.
std::array<bool, graphics_height> changed_rows(const GraphicsScreen* previous,
                                               const GraphicsScreen& next) {
    std::array<bool, graphics_height> changed{};
    for (int y = 0; y < graphics_height; ++y) {
        const auto* a = &next.pixels[static_cast<std::size_t>(y * graphics_width)];
        changed[static_cast<std::size_t>(y)] =
            previous == nullptr ||
            !std::equal(a, a + graphics_width,
                        &previous->pixels[static_cast<std::size_t>(y * graphics_width)]);
    }
    return changed;
}

} // namespace

std::uint8_t SixelLayout::pixel(const GraphicsScreen& screen, int x, int y) const {
    const int row = model_row(*this, y);
    if (row < 0 || x < picture.x || x >= picture.x + picture.width) return 0;
    return screen.at((x - picture.x) * graphics_width / picture.width, row);
}

SixelLayout sixel_layout(int columns, int rows, int pixel_width, int pixel_height) {
    SixelLayout layout;
    layout.columns = columns;
    layout.rows = rows;
    layout.cell_width = std::max(1, pixel_width / std::max(columns, 1));
    layout.cell_height = std::max(1, pixel_height / std::max(rows, 1));
    const int usable_height = std::max(rows - 2, 0) * layout.cell_height;
    Box fit = fit_centred(columns * layout.cell_width, usable_height, 4, 3);
    if (fit.width >= graphics_width) {
        // Whole multiples keep every model pixel column equally wide.
        const int width = fit.width / graphics_width * graphics_width;
        const int height = (width * 3 + 2) / 4;
        fit = {fit.x + (fit.width - width) / 2, fit.y + (fit.height - height) / 2, width, height};
    }
    layout.picture = fit;
    const int first_column = fit.x / layout.cell_width;
    const int end_column = (fit.x + fit.width + layout.cell_width - 1) / layout.cell_width;
    const int first_row = fit.y / layout.cell_height;
    const int end_row = (fit.y + fit.height + layout.cell_height - 1) / layout.cell_height;
    layout.cells = {first_column, first_row, end_column - first_column, end_row - first_row};
    return layout;
}

std::string sixel_changes(const GraphicsScreen* previous, const GraphicsScreen& next,
                          const RgbPalette& palette, const SixelLayout& layout) {
    if (layout.picture.width <= 0 || layout.picture.height <= 0) return {};
    const auto changed = changed_rows(previous, next);
    const auto row_changed = [&](int cell_row) {
        for (int y = cell_row * layout.cell_height; y < (cell_row + 1) * layout.cell_height; ++y) {
            const int row = model_row(layout, y);
            if (row >= 0 && changed[static_cast<std::size_t>(row)]) return true;
        }
        return previous == nullptr;
    };
    std::string out;
    const int end_row = layout.cells.y + layout.cells.height;
    for (int row = layout.cells.y; row < end_row;) {
        if (!row_changed(row)) {
            ++row;
            continue;
        }
        int run_end = row + 1;
        while (run_end < end_row && row_changed(run_end))
            ++run_end;
        append_image(out, next, palette, layout, row * layout.cell_height,
                     run_end * layout.cell_height);
        row = run_end;
    }
    return out;
}

} // namespace console
