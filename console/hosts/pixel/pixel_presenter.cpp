#include "console/hosts/pixel/pixel_presenter.h"

#include "console/model/cp437_pictures.h"
#include "console/model/letterbox.h"
#include "console/terminal/basic_colours.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace console {
namespace {

// The screen's pixels as the dots see them: those of text shown as characters are black, so
// that they are not drawn as dots too. Hidden by cell rather than in a copy of the screen,
// which would cost a frame its size in memory and the time to fill it.
struct Pixels {
    const GraphicsScreen& screen;
    std::array<std::uint64_t, text_rows> hidden{}; // bit c of row r: text cell (c, r) is hidden

    // Most pixels are black: only a lit one asks whether it is hidden.
    std::uint8_t at(int x, int y) const {
        const std::uint8_t pixel = screen.pixels[static_cast<std::size_t>(y * graphics_width + x)];
        if (pixel == 0) return 0;
        const std::uint64_t cells = hidden[static_cast<std::size_t>(y / glyph_size)];
        return (cells >> (x / glyph_size) & 1) != 0 ? 0 : pixel;
    }
};

// The most frequent non-zero palette index in a rectangle of pixels; 0 when all are black.
// Few colours meet in one cell, so a short list beats a 256-entry histogram.
std::uint8_t main_colour(const Pixels& pixels, int x0, int x1, int y0, int y1) {
    std::array<std::uint8_t, 8> index{};
    std::array<int, 8> count{};
    int used = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const std::uint8_t pixel = pixels.at(x, y);
            if (pixel == 0) continue;
            int i = 0;
            while (i < used && index[static_cast<std::size_t>(i)] != pixel)
                ++i;
            if (i == used) {
                if (used == static_cast<int>(index.size())) continue;
                index[static_cast<std::size_t>(used++)] = pixel;
            }
            ++count[static_cast<std::size_t>(i)];
        }
    }
    int best = -1;
    for (int i = 0; i < used; ++i) {
        if (best < 0 || count[static_cast<std::size_t>(i)] > count[static_cast<std::size_t>(best)])
            best = i;
    }
    return best < 0 ? 0 : index[static_cast<std::size_t>(best)];
}

bool any_lit(const Pixels& pixels, int x0, int x1, int y0, int y1) {
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            if (pixels.at(x, y) != 0) return true;
        }
    }
    return false;
}

// The pixels [start, end) that part `part` of `parts` covers along a side of `length`; never
// empty, so a picture larger than the screen still shows every pixel.
std::pair<int, int> span(int part, int parts, int length) {
    const int start = part * length / parts;
    const int end = (part + 1) * length / parts;
    return {start, std::max(end, start + 1)};
}

// Braille dot bits by (column, row) inside the 2 x 4 cell.
constexpr std::uint8_t braille_bit[4][2] = {{0x01, 0x08}, {0x02, 0x10}, {0x04, 0x20}, {0x40, 0x80}};

// Puts cells into a grid, marking those it changes.
struct CellWriter {
    CellGrid& grid;
    CellMarks& changed;

    void put(int column, int row, const Cell& cell) {
        const std::size_t i = static_cast<std::size_t>(row * grid.columns + column);
        if (grid.cells[i] == cell) return;
        grid.cells[i] = cell;
        changed[i] = true;
    }
};

// Makes `grid` columns x rows and `changed` as long; a grid of another size is made anew, all of
// it marked. Whether it was that size already.
bool fit_grid(CellGrid& grid, CellMarks& changed, int columns, int rows) {
    columns = std::max(columns, 0);
    rows = std::max(rows, 0);
    const auto count = static_cast<std::size_t>(columns * rows);
    if (grid.columns == columns && grid.rows == rows && grid.cells.size() == count) {
        changed.resize(count, false);
        return true;
    }
    grid.columns = columns;
    grid.rows = rows;
    grid.cells.assign(count, Cell{});
    changed.assign(count, true);
    return false;
}

} // namespace

PixelStyle style_for(const TerminalCapabilities& terminal) {
    // Code page 437 has the half blocks (220 and 223), and bulletin-board terminals draw them.
    if (terminal.characters == CharacterSet::cp437) return PixelStyle::half_blocks;
    if (terminal.characters != CharacterSet::utf8) return PixelStyle::solid;
    return terminal.linux_console ? PixelStyle::half_blocks : PixelStyle::braille;
}

std::uint8_t nearest_xterm_colour(Rgb colour) {
    constexpr int cube_levels[6] = {0, 95, 135, 175, 215, 255};
    const auto nearest_level = [&](int value) {
        int best = 0;
        for (int i = 1; i < 6; ++i) {
            if (std::abs(cube_levels[i] - value) < std::abs(cube_levels[best] - value)) best = i;
        }
        return best;
    };
    const auto distance = [&](int r, int g, int b) {
        const int dr = r - colour.red, dg = g - colour.green, db = b - colour.blue;
        return dr * dr + dg * dg + db * db;
    };
    const int r = nearest_level(colour.red);
    const int g = nearest_level(colour.green);
    const int b = nearest_level(colour.blue);
    const int cube_index = 16 + 36 * r + 6 * g + b;
    const int cube_distance = distance(cube_levels[r], cube_levels[g], cube_levels[b]);
    // The grey ramp: 232 + i is 8 + 10 i on all three channels; the mean's nearest step.
    const int mean = (colour.red + colour.green + colour.blue) / 3;
    const int grey = std::clamp((mean - 8 + 5) / 10, 0, 23);
    const int grey_level = 8 + 10 * grey;
    if (distance(grey_level, grey_level, grey_level) < cube_distance)
        return static_cast<std::uint8_t>(232 + grey);
    return static_cast<std::uint8_t>(cube_index);
}

Box fit_picture(int columns, int rows) {
    // Width : height of the picture, in cell units: 4/3 of the look over 1/2 of a cell's shape.
    return fit_centred(columns, rows, 8, 3);
}

PixelPresenter::PixelPresenter(PixelStyle style, ColourDepth depth, const RgbPalette& palette,
                               bool no_colour)
    : style_(style), no_colour_(no_colour) {
    for (int i = 0; i < 256; ++i) {
        const Rgb rgb = palette[static_cast<std::size_t>(i)];
        if (no_colour) {
            colours_[i] = backgrounds_[i] = terminal_default;
            continue;
        }
        if (depth == ColourDepth::basic16) {
            colours_[i] = basic_colour(nearest_basic_colour(rgb));
            backgrounds_[i] = basic_colour(nearest_basic_background(rgb));
            continue;
        }
        colours_[i] = depth == ColourDepth::truecolor ? rgb_colour(rgb.red, rgb.green, rgb.blue)
                                                      : xterm_colour(nearest_xterm_colour(rgb));
        backgrounds_[i] = colours_[i];
    }
}

namespace {

// A line of the too-small notice: its text from column `column` of row `row`.
struct NoticeLine {
    int column, row;
    std::string text;
};

std::array<NoticeLine, 2> notice_lines(int columns, int rows) {
    std::string second = "needs ";
    append_number(second, min_columns);
    second += " x ";
    append_number(second, min_rows);
    const int row = rows >= 2 ? rows / 2 - 1 : 0;
    std::array<NoticeLine, 2> lines{NoticeLine{0, row, "Terminal too small"},
                                    NoticeLine{0, row + 1, second}};
    for (NoticeLine& line : lines)
        line.column = (columns - static_cast<int>(line.text.size())) / 2;
    return lines;
}

void write_notice(CellWriter& out, TerminalColour ground, TerminalColour ink) {
    const std::array<NoticeLine, 2> lines = notice_lines(out.grid.columns, out.grid.rows);
    for (int row = 0; row < out.grid.rows; ++row) {
        for (int column = 0; column < out.grid.columns; ++column) {
            Cell cell;
            cell.foreground = ground;
            cell.set_background(ground);
            for (const NoticeLine& line : lines) {
                const int at = column - line.column;
                if (row != line.row || at < 0 || at >= static_cast<int>(line.text.size())) continue;
                cell.character =
                    static_cast<unsigned char>(line.text[static_cast<std::size_t>(at)]);
                cell.foreground = ink;
            }
            out.put(column, row, cell);
        }
    }
}

} // namespace

CellGrid too_small_notice(int columns, int rows, TerminalColour ground, TerminalColour ink) {
    CellGrid grid;
    CellMarks changed;
    fit_grid(grid, changed, columns, rows);
    CellWriter out{grid, changed};
    write_notice(out, ground, ink);
    return grid;
}

namespace {

// A run of printed text on one row of the graphics screen: from the first printed character
// that is not a blank to the last, every cell between them printed too.
struct TextRun {
    int row, first, last; // text row and first and last column, from 0
};

void add_runs_of_row(std::vector<TextRun>& runs, const GraphicsScreen& screen, int row) {
    const auto shows_text = [&](int column) {
        const PrintedCell& cell = screen.cell(column, row);
        return cell.printed && cell.code != ' ';
    };
    int column = 0;
    while (column < graphics_columns) {
        while (column < graphics_columns && !shows_text(column))
            ++column;
        if (column == graphics_columns) return;
        TextRun run{row, column, column};
        while (column < graphics_columns && screen.cell(column, row).printed) {
            if (shows_text(column)) run.last = column;
            ++column;
        }
        runs.push_back(run);
    }
}

std::vector<TextRun> find_text_runs(const GraphicsScreen& screen) {
    std::vector<TextRun> runs;
    for (int row = 0; row < text_rows; ++row)
        add_runs_of_row(runs, screen, row);
    return runs;
}

void hide_runs(Pixels& pixels, const std::vector<TextRun>& runs) {
    for (const TextRun& run : runs) {
        for (int column = run.first; column <= run.last; ++column)
            pixels.hidden[static_cast<std::size_t>(run.row)] |= std::uint64_t{1} << column;
    }
}

// Which 8 x 8 blocks of the screen were written since the previous rendering. A text row that
// is or was drawn as characters is changed whole when any of it is, since its characters are
// placed by the whole row's text, not cell by cell.
class ChangedBlocks {
  public:
    ChangedBlocks(const GraphicsScreen& screen, const GraphicsScreen::Mark& since,
                  std::uint32_t character_rows) {
        for (int block_row = 0; block_row < text_rows; ++block_row) {
            auto& row = changed_[static_cast<std::size_t>(block_row)];
            bool any = false;
            for (int block = 0; block < graphics_columns; ++block) {
                row[static_cast<std::size_t>(block)] =
                    screen.written_since(since, block, block_row);
                any = any || row[static_cast<std::size_t>(block)];
            }
            if (any && (character_rows & (1u << block_row))) row.fill(true);
        }
    }

    // Any block under the pixels [x0, x1) x [y0, y1) changed.
    bool any(int x0, int x1, int y0, int y1) const {
        for (int block_row = y0 / glyph_size; block_row <= (y1 - 1) / glyph_size; ++block_row) {
            for (int block = x0 / glyph_size; block <= (x1 - 1) / glyph_size; ++block) {
                if (changed_[static_cast<std::size_t>(block_row)][static_cast<std::size_t>(block)])
                    return true;
            }
        }
        return false;
    }

  private:
    std::array<std::array<bool, graphics_columns>, text_rows> changed_{};
};

// What the cells of the picture are drawn from: the screen's pixels, spread over the picture
// area's cells and, inside each cell, over the style's dots.
struct Canvas {
    const Pixels& source;
    Box area;
    int across, down; // dots of the whole picture
    const TerminalColour* colours;
    const TerminalColour* backgrounds; // fewer where the terminal has fewer for backgrounds
    bool monochrome;                   // no colours: a pixel is lit or not
    Cell blank;                        // a cell where no pixel is lit
};

void braille_cell(Cell& cell, const Canvas& canvas, int column, int row) {
    const auto [x0, x1] = span(column, canvas.area.width, graphics_width);
    const auto [y0, y1] = span(row, canvas.area.height, graphics_height);
    const std::uint8_t colour = main_colour(canvas.source, x0, x1, y0, y1);
    if (colour == 0) return;
    std::uint8_t dots = 0;
    for (int dy = 0; dy < 4; ++dy) {
        const auto [dy0, dy1] = span(row * 4 + dy, canvas.down, graphics_height);
        for (int dx = 0; dx < 2; ++dx) {
            const auto [dx0, dx1] = span(column * 2 + dx, canvas.across, graphics_width);
            if (any_lit(canvas.source, dx0, dx1, dy0, dy1)) dots |= braille_bit[dy][dx];
        }
    }
    cell.character = U'\u2800' + dots;
    cell.foreground = canvas.colours[colour];
}

void half_block_cell(Cell& cell, const Canvas& canvas, int column, int row) {
    const auto [x0, x1] = span(column, canvas.area.width, graphics_width);
    const auto [t0, t1] = span(row * 2, canvas.down, graphics_height);
    const auto [b0, b1] = span(row * 2 + 1, canvas.down, graphics_height);
    const std::uint8_t top = main_colour(canvas.source, x0, x1, t0, t1);
    const std::uint8_t bottom = main_colour(canvas.source, x0, x1, b0, b1);
    if (canvas.monochrome) {
        static constexpr char32_t halves[] = {U' ', U'\u2580', U'\u2584', U'\u2588'};
        cell.character = halves[(top != 0) + 2 * (bottom != 0)];
        return;
    }
    const auto as_background = [&](std::uint8_t colour) {
        return canvas.backgrounds[colour] == canvas.colours[colour];
    };
    if (top == bottom && as_background(bottom)) {
        // A blank rather than a full block: many fonts draw blocks short of the cell's edges.
        cell.set_background(canvas.colours[bottom]);
    } else if (top == bottom && top != 0) {
        // A bright colour no background shows: the full block keeps the whole cell in it.
        cell.character = U'\u2588';
        cell.foreground = canvas.colours[top];
        cell.set_background(canvas.backgrounds[top]);
    } else if (as_background(bottom) || !as_background(top)) {
        cell.character = U'\u2580'; // upper half: the top pixel in the foreground
        cell.foreground = canvas.colours[top];
        cell.set_background(canvas.backgrounds[bottom]);
    } else {
        // A bright colour below that no background shows: the lower half block shows it.
        cell.character = U'\u2584';
        cell.foreground = canvas.colours[bottom];
        cell.set_background(canvas.colours[top]);
    }
}

void solid_cell(Cell& cell, const Canvas& canvas, int column, int row) {
    const auto [x0, x1] = span(column, canvas.area.width, graphics_width);
    const auto [y0, y1] = span(row, canvas.area.height, graphics_height);
    const std::uint8_t colour = main_colour(canvas.source, x0, x1, y0, y1);
    if (canvas.monochrome && colour != 0) cell.character = U'#';
    cell.set_background(canvas.backgrounds[colour]);
}

// Where the runs of text stand as characters, and as which: all rows share one column grid,
// centred in the picture, so that texts keep their columns relative to each other.
class PlacedText {
  public:
    PlacedText(const GraphicsScreen& screen, const std::vector<TextRun>& runs, const Box& area,
               PixelStyle style, const TerminalColour* colours)
        : screen_(screen), runs_(runs), area_(area),
          left_(area.x + std::max(0, (area.width - graphics_columns) / 2)), style_(style),
          colours_(colours) {}

    // The character the cell shows, from the last run of those that share its row; none where
    // no run stands.
    std::optional<Cell> at(int column, int row) const {
        for (auto run = runs_.rbegin(); run != runs_.rend(); ++run) {
            if (column < left_ + run->first || column > left_ + run->last) continue;
            if (left_ + run->last >= area_.x + area_.width) continue;
            if (row == area_.y + row_of(*run)) return cell(screen_.cell(column - left_, run->row));
        }
        return std::nullopt;
    }

  private:
    int row_of(const TextRun& run) const {
        return ((run.row * glyph_size + glyph_size / 2) * area_.height) / graphics_height;
    }

    Cell cell(const PrintedCell& printed) const {
        Cell cell;
        cell.set_background(colours_[0]);
        if (printed.code == ' ') return cell;
        const char32_t character = cp437_picture(printed.code);
        // Where only ASCII may be written, other characters keep their pixels' place.
        cell.character = style_ == PixelStyle::solid && character > U'~' ? U'?' : character;
        cell.foreground = colours_[printed.colour];
        return cell;
    }

    const GraphicsScreen& screen_;
    const std::vector<TextRun>& runs_;
    Box area_;
    int left_;
    PixelStyle style_;
    const TerminalColour* colours_;
};

using DrawCell = void (*)(Cell&, const Canvas&, int column, int row);

// The picture's cells: text where it stands as characters, the others drawn from the pixels,
// but for those that only blocks not `changed` feed, where that is known.
void draw_picture(CellWriter& out, const Canvas& canvas, DrawCell draw_cell, const PlacedText& text,
                  const ChangedBlocks* changed) {
    const Box& area = canvas.area;
    for (int row = 0; row < area.height; ++row) {
        for (int column = 0; column < area.width; ++column) {
            const int x = area.x + column, y = area.y + row;
            if (const std::optional<Cell> character = text.at(x, y)) {
                out.put(x, y, *character);
                continue;
            }
            const auto [x0, x1] = span(column, area.width, graphics_width);
            const auto [y0, y1] = span(row, area.height, graphics_height);
            if (changed && !changed->any(x0, x1, y0, y1)) continue;
            Cell cell = canvas.blank;
            draw_cell(cell, canvas, column, row);
            out.put(x, y, cell);
        }
    }
}

// Sets the cells outside the picture's area to `blank`.
void blank_around(CellWriter& out, const Box& area, const Cell& blank) {
    for (int row = 0; row < out.grid.rows; ++row) {
        for (int column = 0; column < out.grid.columns; ++column) {
            const bool inside = column >= area.x && column < area.x + area.width && row >= area.y &&
                                row < area.y + area.height;
            if (!inside) out.put(column, row, blank);
        }
    }
}

} // namespace

CellGrid PixelPresenter::render(const GraphicsScreen& screen, int columns, int rows) const {
    CellGrid grid;
    CellMarks changed;
    render(screen, columns, rows, nullptr, grid, changed);
    return grid;
}

void PixelPresenter::render(const GraphicsScreen& screen, int columns, int rows,
                            const GraphicsScreen::Mark* since, CellGrid& grid,
                            CellMarks& changed) const {
    const bool same_size = fit_grid(grid, changed, columns, rows);
    CellWriter out{grid, changed};
    if (columns < min_columns || rows < min_rows) {
        grid.character_rows = 0;
        write_notice(out, backgrounds_[0], colours_[7]);
        return;
    }
    Cell blank;
    blank.set_background(colours_[0]);
    const Box area = fit_picture(columns, rows);
    if (!since || !same_size) blank_around(out, area, blank);
    const int across = style_ == PixelStyle::braille ? 2 * area.width : area.width;
    const int down = style_ == PixelStyle::braille       ? 4 * area.height
                     : style_ == PixelStyle::half_blocks ? 2 * area.height
                                                         : area.height;

    // Where fewer dots than pixels stand for the screen, glyphs blur into noise: the text
    // printed there is shown as characters instead.
    std::vector<TextRun> runs;
    if (across < graphics_width || down < graphics_height) runs = find_text_runs(screen);
    Pixels pixels{screen};
    hide_runs(pixels, runs);
    std::uint32_t character_rows = 0;
    for (const TextRun& run : runs)
        character_rows |= 1u << run.row;

    std::optional<ChangedBlocks> changed_blocks;
    if (since && same_size)
        changed_blocks.emplace(screen, *since, character_rows | grid.character_rows);
    grid.character_rows = character_rows;
    const Canvas canvas{pixels, area, across, down, colours_, backgrounds_, no_colour_, blank};
    const DrawCell draw_cell = style_ == PixelStyle::braille       ? braille_cell
                               : style_ == PixelStyle::half_blocks ? half_block_cell
                                                                   : solid_cell;
    draw_picture(out, canvas, draw_cell, PlacedText(screen, runs, area, style_, colours_),
                 changed_blocks ? &*changed_blocks : nullptr);
}

} // namespace console
