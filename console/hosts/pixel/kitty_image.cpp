#include "console/hosts/pixel/kitty_image.h"

#include "console/hosts/pixel/base64.h"
#include "console/hosts/pixel/zlib_on_demand.h"
#include "console/model/letterbox.h"
#include "console/terminal/encoder.h"
#include "console/terminal/sequences.h"

#include <algorithm>
#include <optional>

namespace console {
namespace {

std::string rgb_pixels(const GraphicsScreen& screen, const RgbPalette& palette) {
    std::string raw;
    raw.reserve(screen.pixels.size() * 3);
    for (const std::uint8_t index : screen.pixels) {
        const Rgb colour = palette[index];
        raw += static_cast<char>(colour.red);
        raw += static_cast<char>(colour.green);
        raw += static_cast<char>(colour.blue);
    }
    return raw;
}

// The screen `scale` times as wide and at its 4:3 look, each model pixel column repeated
// `scale` times and each row as often as its share of the height gives.
std::string scaled_rgb_pixels(const GraphicsScreen& screen, const RgbPalette& palette, int scale) {
    const int width = graphics_width * scale;
    const int height = graphics_height * 6 / 5 * scale;
    std::string raw;
    raw.reserve(static_cast<std::size_t>(width * height * 3));
    std::string row;
    for (int y = 0; y < height; ++y) {
        const int model_row = y * graphics_height / height;
        if (y == 0 || model_row != (y - 1) * graphics_height / height) {
            row.clear();
            for (int x = 0; x < graphics_width; ++x) {
                const Rgb colour = palette[screen.at(x, model_row)];
                for (int i = 0; i < scale; ++i) {
                    row += static_cast<char>(colour.red);
                    row += static_cast<char>(colour.green);
                    row += static_cast<char>(colour.blue);
                }
            }
        }
        raw += row;
    }
    return raw;
}

// Changed pixels opaque, the others fully transparent: blended over the image they keep what
// it shows, and runs of zeros cost zlib next to nothing.
std::string rgba_changes(const GraphicsScreen& previous, const GraphicsScreen& next,
                         const RgbPalette& palette, const Box& box) {
    std::string raw(static_cast<std::size_t>(box.width * box.height * 4), '\0');
    std::size_t at = 0;
    for (int y = box.y; y < box.y + box.height; ++y) {
        for (int x = box.x; x < box.x + box.width; ++x, at += 4) {
            if (previous.at(x, y) == next.at(x, y)) continue;
            const Rgb colour = palette[next.at(x, y)];
            raw[at] = static_cast<char>(colour.red);
            raw[at + 1] = static_cast<char>(colour.green);
            raw[at + 2] = static_cast<char>(colour.blue);
            raw[at + 3] = static_cast<char>(0xFF);
        }
    }
    return raw;
}

// More changed pixels than this never fit one chunk: such a box is split before anything is
// compressed, which keeps the work near one compression of each changed pixel.
constexpr int most_changes_per_edit = 1500;

struct Changes {
    Box box;
    int count = 0;
};

// The smallest box within `within` holding every changed pixel, and how many there are; none
// when nothing changed.
std::optional<Changes> changed_bounds(const GraphicsScreen& previous, const GraphicsScreen& next,
                                      const Box& within) {
    int count = 0;
    int left = within.x + within.width, right = within.x - 1;
    int top = within.y + within.height, bottom = within.y - 1;
    for (int y = within.y; y < within.y + within.height; ++y) {
        for (int x = within.x; x < within.x + within.width; ++x) {
            if (previous.at(x, y) == next.at(x, y)) continue;
            ++count;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    if (right < left) return std::nullopt;
    return Changes{{left, top, right - left + 1, bottom - top + 1}, count};
}

void append_edit_command(std::string& out, const Box& box, const std::string& payload) {
    append_kitty_command(out,
                         "a=f,r=1,q=2,f=32,o=z,i=" + std::to_string(kitty_image_id) +
                             ",x=" + std::to_string(box.x) + ",y=" + std::to_string(box.y) +
                             ",s=" + std::to_string(box.width) + ",v=" + std::to_string(box.height),
                         payload);
}

// One edit for the box when its payload fits in a chunk, else its two halves each on their
// own, split across the longer side.
void append_edits(std::string& out, const GraphicsScreen& previous, const GraphicsScreen& next,
                  const RgbPalette& palette, const Box& within) {
    const std::optional<Changes> changes = changed_bounds(previous, next, within);
    if (!changes) return;
    const Box* box = &changes->box;
    if (changes->count <= most_changes_per_edit) {
        const std::string payload =
            base64_encode(zlib_compress(rgba_changes(previous, next, palette, *box)));
        if (payload.size() <= kitty_chunk_limit || changes->count == 1) {
            append_edit_command(out, *box, payload);
            return;
        }
    }
    Box first = *box, second = *box;
    if (box->height >= box->width) {
        first.height = box->height / 2;
        second.y += first.height;
        second.height -= first.height;
    } else {
        first.width = box->width / 2;
        second.x += first.width;
        second.width -= first.width;
    }
    append_edits(out, previous, next, palette, first);
    append_edits(out, previous, next, palette, second);
}

} // namespace

Box kitty_cells(int columns, int rows, int cell_width, int cell_height) {
    // Sizes are checked where they come in; a cell of no pixels is still no divisor.
    cell_width = std::max(cell_width, 1);
    cell_height = std::max(cell_height, 1);
    const Box pixels = fit_centred(columns * cell_width, rows * cell_height, 4, 3);
    const int width = std::max(1, (pixels.width + cell_width / 2) / cell_width);
    const int height = std::max(1, (pixels.height + cell_height / 2) / cell_height);
    return {(columns - width) / 2, (rows - height) / 2, width, height};
}

std::string kitty_delete_picture() {
    std::string out;
    append_kitty_command(out, "a=d,d=I,q=2,i=" + std::to_string(kitty_image_id));
    return out;
}

KittyPlacement kitty_placement(int columns, int rows, int pixel_width, int pixel_height) {
    constexpr int most_scale = 4;
    columns = std::max(columns, 1);
    rows = std::max(rows, 1);
    const int cell_width = pixel_width / columns;
    const int cell_height = pixel_height / rows;
    if (cell_width <= 0 || cell_height <= 0) return {kitty_cells(columns, rows, 1, 2), 0};
    const Box fit = fit_centred(columns * cell_width, rows * cell_height, 4, 3);
    const int scale = std::min(fit.width / graphics_width, most_scale);
    if (scale < 1 || fit.height < graphics_height * 6 / 5)
        return {kitty_cells(columns, rows, cell_width, cell_height), 0};
    const int width = graphics_width * scale;
    const int height = graphics_height * 6 / 5 * scale;
    const int x = (columns * cell_width - width) / 2 / cell_width;
    const int y = (rows * cell_height - height) / 2 / cell_height;
    return {{x, y, (width + cell_width - 1) / cell_width, (height + cell_height - 1) / cell_height},
            scale};
}

std::string kitty_whole_picture(const GraphicsScreen& screen, const RgbPalette& palette,
                                const KittyPlacement& where) {
    const Box& cells = where.cells;
    std::string out = kitty_delete_picture();
    // The image goes where the cursor stands, which it leaves there (C=1) so nothing scrolls.
    append_cursor_position(out, cells.y + 1, cells.x + 1);
    const bool scaled = where.scale > 0;
    const std::string payload = base64_encode(zlib_compress(
        scaled ? scaled_rgb_pixels(screen, palette, where.scale) : rgb_pixels(screen, palette)));
    const int width = scaled ? graphics_width * where.scale : graphics_width;
    const int height = scaled ? graphics_height * 6 / 5 * where.scale : graphics_height;
    std::string keys = "a=T,q=2,f=24,o=z,C=1,s=" + std::to_string(width) +
                       ",v=" + std::to_string(height) + ",i=" + std::to_string(kitty_image_id);
    // Shown pixel for pixel, or stretched over the cells.
    if (!scaled) keys += ",c=" + std::to_string(cells.width) + ",r=" + std::to_string(cells.height);
    for (std::size_t at = 0; at < payload.size() || at == 0; at += kitty_chunk_limit) {
        const bool last = at + kitty_chunk_limit >= payload.size();
        const std::string_view more = last ? "m=0" : "m=1";
        append_kitty_command(out, at == 0 ? keys + "," + std::string(more) : std::string(more),
                             std::string_view(payload).substr(at, kitty_chunk_limit));
    }
    return out;
}

std::string kitty_changes(const GraphicsScreen& previous, const GraphicsScreen& next,
                          const RgbPalette& palette) {
    std::string out;
    append_edits(out, previous, next, palette, Box{0, 0, graphics_width, graphics_height});
    return out;
}

} // namespace console
