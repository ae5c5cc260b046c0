#pragma once

#include "console/hosts/text/terminal_glyphs.h"
#include "console/model/screen_model.h"
#include "console/terminal/encoder.h"

#include <array>
#include <string>

// The 80 x 25 text screen as terminal bytes. Pure: the model and what the terminal shows now
// in, bytes out.
namespace console {

// The text screen as the terminal shows it now, as far as we know: what the last draw left.
struct ShownText {
    // A cell no model cell can equal, so a draw after `invalidate` rewrites every cell.
    static constexpr TextCell invalid{0, 0xFF, 0xFF};
    std::array<TextCell, text_columns * text_rows> cells;
    Colours colours;
    Cursor cursor;
    bool reverse = false; // reverse video, for colourless cards

    ShownText() { invalidate(); }
    void invalidate();
};

// The bytes that turn `shown` into `screen` on a terminal of `rows` x `columns`, drawing the
// model from the top left, clipped to the terminal: only cells that changed, cursor moves in
// place of rewrites, colour codes only on change. Never writes past the right edge, so it
// relies on no wrapping. Brings `shown` up to date.
// With `no_colour` (NO_COLOR) no colour is written: cells on another background than the
// screen's ground stand out in reverse video, their full blocks as reversed blanks and their
// blanks as light shade (or "." where the set has no blocks).
std::string render_text(const TextScreen& screen, ShownText& shown, int rows, int columns,
                        const TerminalGlyphs& glyphs, bool no_colour = false);

// The screen as plain UTF-8 text: trailing blanks trimmed on every row, trailing empty rows
// dropped, each row ending in a line feed.
std::string plain_text(const TextScreen& screen);

} // namespace console
