#pragma once

#include "console/model/box.h"
#include "console/model/screen_model.h"
#include "console/model/vga_palette.h"
#include "console/terminal/capabilities.h"
#include "console/terminal/cell_grid.h"
#include "console/terminal/encoder.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The 320 x 200 graphics screen drawn with character cells, for terminals without a display.
// Everything here is pure: the model in, cells and bytes out.
namespace console {

// Braille draws 2 x 4 dots a cell, which suits thin lines on black best; it needs a UTF-8
// terminal whose font has the braille block, which the Linux console's fonts lack. There each
// cell shows two stacked pixels with "▀" in foreground over background colour. A locale that is
// not UTF-8 allows plain ASCII only: each cell is then one pixel, a blank in background colour.
enum class PixelStyle : std::uint8_t { braille, half_blocks, solid };

PixelStyle style_for(const TerminalCapabilities& terminal);

// The xterm 256-colour entry (from the 6 x 6 x 6 cube and the grey ramp, not the 16 themable
// ones) nearest to `colour`.
std::uint8_t nearest_xterm_colour(Rgb colour);

// Where the picture stands on the terminal, in cells: the largest area that keeps the screen's
// 4:3 look (a model pixel is 1.2 times as tall as it is wide, a terminal cell about twice as
// tall as wide), centred.
Box fit_picture(int columns, int rows);

// Smaller than this the picture says nothing and a short notice stands instead.
constexpr int min_columns = 40;
constexpr int min_rows = 15;

class PixelPresenter {
  public:
    // `no_colour`: lit pixels in the terminal's own foreground, nothing else (NO_COLOR).
    PixelPresenter(PixelStyle style, ColourDepth depth, const RgbPalette& palette,
                   bool no_colour = false);

    // The whole terminal's cells for `screen`: black around the picture. Text rows whose glyphs
    // would be too small to read as pixels come out as real characters.
    CellGrid render(const GraphicsScreen& screen, int columns, int rows) const;
    // The same into `grid` in place, each cell that comes out other than `grid` held it marked
    // in `changed` (marks already there stay). Where `grid` is this presenter's rendering of
    // the screen as it stood at `since`, cells that only blocks written since do not feed are
    // left as they are rather than worked out again. A grid of another size is made anew, all
    // of it marked.
    void render(const GraphicsScreen& screen, int columns, int rows,
                const GraphicsScreen::Mark* since, CellGrid& grid, CellMarks& changed) const;

  private:
    PixelStyle style_;
    TerminalColour colours_[256];
    TerminalColour backgrounds_[256];
    bool no_colour_;
};

// The notice a terminal too small for the picture shows, light grey on black unless told.
CellGrid too_small_notice(int columns, int rows, TerminalColour ground = xterm_colour(16),
                          TerminalColour ink = xterm_colour(7));

} // namespace console
