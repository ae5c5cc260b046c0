#pragma once

#include "console/model/screen_model.h"
#include "console/terminal/capabilities.h"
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

// How a terminal takes the text screen's colours: all 16 as foregrounds and backgrounds; all 16
// as foregrounds over the dark eight as backgrounds only (the Linux console, a terminal that
// says it has no more than 16 colours); or none at all (NO_COLOR).
enum class TextColours : std::uint8_t { sixteen, eight_backgrounds, none };

TextColours text_colours_for(const TerminalCapabilities& terminal);

// The cells that show `screen` on a terminal of `rows` x `columns`, drawn from the top left and
// clipped to the terminal. A full block is a blank on the block's colour wherever that colour
// can be a background, since many fonts draw the block short of the cell's edges, which
// stripes a card; and where the set lacks the block. Without colours (NO_COLOR) cells on
// another background than the screen's ground stand out in reverse video, their full blocks
// as reversed blanks and their blanks as light shade (or "." where the set has no blocks).
CellGrid text_cells(const TextScreen& screen, int rows, int columns,
                    const TerminalCharacters& characters,
                    TextColours colours = TextColours::sixteen);

// The bytes that turn `shown` into `screen` on a terminal of `rows` x `columns`: only cells that
// changed, cursor moves in place of rewrites, colour codes only on change. Never writes past
// the right edge, so it relies on no wrapping. Brings `shown` up to date.
std::string render_text(const TextScreen& screen, ShownText& shown, int rows, int columns,
                        const TerminalCharacters& characters,
                        TextColours colours = TextColours::sixteen);

// Whether a terminal of `rows` x `columns` shows everything on the screen: nothing but blanks
// on the screen's ground lies outside it.
bool shows_all(const TextScreen& screen, int rows, int columns);

// What the screen holds as lines of text for a terminal too small to show it in place, in
// its colours (or standing out as `render_text` has it without): the rows from the first to
// the last that hold anything, less the blank columns all of them begin with, each line cut
// after its last used cell, colours reset and CR LF at its end.
std::string text_lines(const TextScreen& screen, const TerminalCharacters& characters,
                       TextColours colours);

// The screen as plain UTF-8 text: trailing blanks trimmed on every row, trailing empty rows
// dropped, each row ending in a line feed.
std::string plain_text(const TextScreen& screen);

} // namespace console
