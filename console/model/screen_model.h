#pragma once

#include "console/model/pixel_plane.h"
#include "console/model/write_record.h"

#include <array>
#include <cstdint>
#include <string>

// The screen as plain data: the one source of truth that every presenter renders.
namespace console {

constexpr int text_columns = 80;
constexpr int text_rows = 25;
constexpr int graphics_width = 320;
constexpr int graphics_height = 200;
constexpr int graphics_columns = 40; // 8 x 8 text cells on the graphics screen
constexpr int glyph_size = 8;

struct TextCell {
    std::uint8_t code = ' '; // code page 437
    std::uint8_t foreground = 7;
    std::uint8_t background = 0;
    friend bool operator==(const TextCell&, const TextCell&) = default;
};

struct TextScreen {
    std::array<TextCell, text_columns * text_rows> cells{};

    // Rows and columns count from 1.
    TextCell& at(int row, int column) { return cells[(row - 1) * text_columns + (column - 1)]; }
    const TextCell& at(int row, int column) const {
        return cells[(row - 1) * text_columns + (column - 1)];
    }
};

// What the console printed into a text cell of the graphics screen. It is kept beside the
// pixels so that a presenter showing text as characters knows the text rather than guessing it
// back from the pixels, where several codes share a glyph. A line drawn through the cell
// leaves the record alone: the letter is still what was printed there, and a line erased
// later in black would otherwise leave a gap in the text until it is printed again. Only
// printing over it, clearing or scrolling changes it.
struct PrintedCell {
    std::uint8_t code = ' '; // code page 437
    std::uint8_t colour = 0;
    bool printed = false; // a character was printed in the cell
    friend bool operator==(const PrintedCell&, const PrintedCell&) = default;
};

struct GraphicsScreen {
    // Palette indices. Pixels written here directly (not through set or cell_pixels) count as
    // all written, and a presenter renders every cell again; whoever writes `printed` directly
    // (not through cell) tells `record` that all was written.
    PixelPlane<graphics_width * graphics_height> pixels;
    std::array<PrintedCell, graphics_columns * text_rows> printed{};
    // Which text cells (8 x 8 pixel blocks) were written when, by set, cell and cell_pixels.
    WriteRecord<graphics_columns * text_rows> record;

    // What was written after it, block by block: the record's reading and the pixels' count of
    // direct writes.
    struct Mark {
        WriteRecord<graphics_columns * text_rows>::Mark record;
        std::uint64_t pixel_writes = 0;
    };
    Mark mark() const { return {record.mark(), pixels.writes()}; }
    // Whether text cell `column`, `row` (from 0) may have been written since `since`.
    bool written_since(const Mark& since, int column, int row) const {
        return pixels.writes() != since.pixel_writes ||
               record.written_since(since.record, cell_index(column, row));
    }

    std::uint8_t& at(int x, int y) { return pixels[y * graphics_width + x]; }
    std::uint8_t at(int x, int y) const { return pixels[y * graphics_width + x]; }
    // Text cells count from 0 here, as pixels do.
    PrintedCell& cell(int column, int row) {
        record.written(cell_index(column, row));
        return printed[cell_index(column, row)];
    }
    const PrintedCell& cell(int column, int row) const { return printed[cell_index(column, row)]; }
    // The 8 x 8 pixels of a text cell for writing, rows graphics_width apart.
    std::uint8_t* cell_pixels(int column, int row) {
        record.written(cell_index(column, row));
        return pixels.run_for_owner(
            static_cast<std::size_t>(row * glyph_size * graphics_width + column * glyph_size));
    }
    // A pixel set other than by printing; what was printed in its cell stays on record.
    void set(int x, int y, std::uint8_t colour) {
        pixels.put(static_cast<std::size_t>(y * graphics_width + x), colour);
        record.written(cell_index(x / glyph_size, y / glyph_size));
    }
    void clear() {
        pixels.fill(0);
        printed.fill({});
        record.all_written();
    }

  private:
    static std::size_t cell_index(int column, int row) {
        return static_cast<std::size_t>(row * graphics_columns + column);
    }
};

enum class ScreenMode : std::uint8_t { text, graphics };

struct ScreenModel {
    ScreenMode mode = ScreenMode::text;
    TextScreen text;
    GraphicsScreen graphics;
    int row = 1;
    // One past the width means "after the last column": the next character or line end
    // goes to the start of the next row.
    int column = 1;
    std::uint8_t foreground = 7;
    std::uint8_t background = 0;

    int columns() const { return mode == ScreenMode::text ? text_columns : graphics_columns; }
};

// Rows first_row..last_row of the text screen as text, one line each, trailing blanks kept;
// characters outside printable ASCII show as their code page 437 Unicode form.
std::string to_string(const TextScreen& screen, int first_row = 1, int last_row = text_rows);

} // namespace console
