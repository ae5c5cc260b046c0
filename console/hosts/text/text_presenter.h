#pragma once

#include "console/model/screen_model.h"
#include "console/terminal/cell_encoder.h"
#include "console/terminal/terminal_characters.h"

#include <string>

// The 80 x 25 text screen as terminal bytes. Pure: the model and what the terminal shows now
// in, bytes out.
namespace console {

// The text screen as the terminal shows it now, as far as we know: what the last draw left.
struct ShownText {
    CellGrid cells; // none: not known, so the next draw writes every cell
    Pen pen;
    void invalidate() { *this = {}; }
};

// The cells that show `screen` on a terminal of `rows` x `columns`, drawn from the top left and
// clipped to the terminal. Where the set lacks the full block, a block is a blank on the
// block's colour. With `no_colour` (NO_COLOR) no colour is written: cells on another background
// than the screen's ground stand out in reverse video, their full blocks as reversed blanks and
// their blanks as light shade (or "." where the set has no blocks).
CellGrid text_cells(const TextScreen& screen, int rows, int columns,
                    const TerminalCharacters& characters, bool no_colour = false);

// The bytes that turn `shown` into `screen` on a terminal of `rows` x `columns`: only cells that
// changed, cursor moves in place of rewrites, colour codes only on change. Never writes past
// the right edge, so it relies on no wrapping. Brings `shown` up to date.
std::string render_text(const TextScreen& screen, ShownText& shown, int rows, int columns,
                        const TerminalCharacters& characters, bool no_colour = false);

// The screen as plain UTF-8 text: trailing blanks trimmed on every row, trailing empty rows
// dropped, each row ending in a line feed.
std::string plain_text(const TextScreen& screen);

} // namespace console
