#include "console/hosts/pixel/sixel_image.h"

#include "console/model/letterbox.h"
#include "console/terminal/encoder.h"
#include "console/terminal/sequences.h"

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

namespace console {
namespace {

constexpr int band_height = 6;

// Larger than this many times the model's size a picture shows nothing more, and a whole one
// would keep the terminal (and with it the user's key) waiting for megabytes.
constexpr int most_scale = 6;

// The model row each terminal pixel row of the picture shows; -1 outside it.
int model_row(const SixelLayout& layout, int y) {
    if (y < layout.picture.y || y >= layout.picture.y + layout.picture.height) return -1;
    return (y - layout.picture.y) * graphics_height / layout.picture.height;
}

// The first terminal pixel column (or row) of the picture that shows model column `model`,
// of `size` terminal pixels across `count` model ones.
int first_pixel(int model, int size, int count) {
    return (model * size + count - 1) / count;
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
            if (bits[i].size() < static_cast<std::size_t>(width))
                bits[i].assign(static_cast<std::size_t>(width), 0);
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

// One image of `region`, terminal pixels whose top left is a cell's top left, at the cursor
// standing on that cell: every pixel of the picture inside it, and none around the picture,
// where the cells' black shows. Some terminals keep sixels as pieces of cells that a new image
// replaces whole: what the region's cells show of the picture is painted again, changed or not.
// Colour registers are defined as each is first used.
void append_image(std::string& out, const GraphicsScreen& next, const RgbPalette& palette,
                  const SixelLayout& layout, const Box& region) {
    append_cursor_position(out, region.y / layout.cell_height + 1,
                           region.x / layout.cell_width + 1);
    out += sixel_image.open;
    out += "\"1;1;";
    append_number(out, region.width);
    out += ';';
    append_number(out, region.height);

    const Box& p = layout.picture;
    const int first_x = std::max(region.x, p.x);
    const int end_x = std::min(region.right(), p.x + p.width);
    std::vector<int> model_x(static_cast<std::size_t>(std::max(end_x - first_x, 0)));
    for (int x = first_x; x < end_x; ++x)
        model_x[static_cast<std::size_t>(x - first_x)] = (x - p.x) * graphics_width / p.width;
    std::array<bool, 256> defined{};
    // On the heap: a band's 256 colour rows are kilobytes.
    const auto owned_band = std::make_unique<Band>();
    Band& band = *owned_band;
    band.width = region.width;
    for (int y = region.y; y < region.bottom(); y += band_height) {
        if (y > region.y) out += '-';
        for (int r = 0; r < std::min(band_height, region.bottom() - y); ++r) {
            const int row = model_row(layout, y + r);
            if (row < 0) continue;
            const std::size_t start = static_cast<std::size_t>(row * graphics_width);
            for (std::size_t x = 0; x < model_x.size(); ++x) {
                const auto column = static_cast<std::size_t>(model_x[x]);
                band.add(next.pixels[start + column], first_x - region.x + static_cast<int>(x), r);
            }
        }
        for (std::size_t n = 0; n < band.used.size(); ++n) {
            const int index = band.used[n];
            const auto i = static_cast<std::size_t>(index);
            if (!defined[i]) append_register(out, index, palette[i]);
            defined[i] = true;
            out += '#';
            append_number(out, index);
            append_colour_row(out, band.bits[i], band.first[i], band.last[i]);
            if (n + 1 < band.used.size()) out += '$';
        }
        band.clear();
    }
    out += sixel_image.close;
}

// Unchanged cells between two changed ones are drawn with them up to this many: each image
// costs its header and colours again.
constexpr int most_gap = 2;

// Which cells of cell row `row` show a pixel that changed, counted from the left edge.
std::vector<bool> changed_cells(const GraphicsScreen& previous, const GraphicsScreen& next,
                                const SixelLayout& layout, int row) {
    const Box& p = layout.picture;
    std::vector<bool> changed(static_cast<std::size_t>(layout.cells.x + layout.cells.width));
    const int top = std::max(row * layout.cell_height, p.y);
    const int bottom = std::min((row + 1) * layout.cell_height, p.y + p.height);
    if (top >= bottom) return changed;
    for (int model = model_row(layout, top); model <= model_row(layout, bottom - 1); ++model) {
        const std::size_t start = static_cast<std::size_t>(model * graphics_width);
        for (int x = 0; x < graphics_width; ++x) {
            if (previous.pixels[start + static_cast<std::size_t>(x)] ==
                next.pixels[start + static_cast<std::size_t>(x)])
                continue;
            const int left = p.x + first_pixel(x, p.width, graphics_width);
            const int right = p.x + first_pixel(x + 1, p.width, graphics_width);
            for (int cell = left / layout.cell_width;
                 cell <= (right - 1) / layout.cell_width && right > left; ++cell)
                changed[static_cast<std::size_t>(cell)] = true;
        }
    }
    return changed;
}

// The regions of cell row `row` that hold its changed cells, a group of them each.
std::vector<Box> row_regions(const GraphicsScreen& previous, const GraphicsScreen& next,
                             const SixelLayout& layout, int row) {
    const std::vector<bool> changed = changed_cells(previous, next, layout, row);
    const int cells = static_cast<int>(changed.size());
    const Box& p = layout.picture;
    std::vector<Box> regions;
    for (int first = 0; first < cells;) {
        if (!changed[static_cast<std::size_t>(first)]) {
            ++first;
            continue;
        }
        int last = first;
        for (int cell = first + 1; cell < cells && cell <= last + most_gap + 1; ++cell)
            if (changed[static_cast<std::size_t>(cell)]) last = cell;
        regions.push_back(
            Box::from_edges(first * layout.cell_width, row * layout.cell_height,
                            std::min((last + 1) * layout.cell_width, p.x + p.width),
                            std::min((row + 1) * layout.cell_height, p.y + p.height)));
        first = last + 1;
    }
    return regions;
}

// An image and its bytes.
struct Piece {
    Box region;
    std::string bytes;
    bool taken = false;
};

// A piece this many cell rows tall grows no more: encoding it again for every row would cost
// too much.
constexpr int most_piece_rows = 8;

// Each changed row's regions, each joined with the piece above it that it overlaps where one
// image of both costs fewer bytes than two (each image defines its colours anew).
std::string changed_pieces(const GraphicsScreen& previous, const GraphicsScreen& next,
                           const RgbPalette& palette, const SixelLayout& layout) {
    const auto encode = [&](const Box& region) {
        std::string bytes;
        append_image(bytes, next, palette, layout, region);
        return bytes;
    };
    std::string out;
    std::vector<Piece> open; // the pieces that reach the row above
    for (int row = layout.cells.y; row < layout.cells.y + layout.cells.height; ++row) {
        std::vector<Piece> reaching;
        for (const Box& region : row_regions(previous, next, layout, row)) {
            Piece alone{region, encode(region)};
            for (Piece& above : open) {
                const Box& a = above.region;
                if (above.taken || a.right() <= region.x || region.right() <= a.x ||
                    region.bottom() - a.y > most_piece_rows * layout.cell_height)
                    continue;
                const Box both =
                    Box::from_edges(std::min(a.x, region.x), a.y,
                                    std::max(a.right(), region.right()), region.bottom());
                std::string joined = encode(both);
                if (joined.size() < above.bytes.size() + alone.bytes.size()) {
                    above.taken = true;
                    alone = {both, std::move(joined)};
                }
                break;
            }
            reaching.push_back(std::move(alone));
        }
        for (const Piece& piece : open)
            if (!piece.taken) out += piece.bytes;
        open = std::move(reaching);
    }
    for (const Piece& piece : open)
        out += piece.bytes;
    return out;
}

} // namespace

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
        const int width = std::min(fit.width / graphics_width, most_scale) * graphics_width;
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
    const Box& p = layout.picture;
    if (p.width <= 0 || p.height <= 0) return {};
    std::string out;
    if (previous == nullptr) {
        append_image(out, next, palette, layout,
                     Box::from_edges(layout.cells.x * layout.cell_width,
                                     layout.cells.y * layout.cell_height, p.x + p.width,
                                     p.y + p.height));
        return out;
    }
    return changed_pieces(*previous, next, palette, layout);
}

} // namespace console
