#pragma once

#include <cstdint>
#include <optional>
#include <string>

// The bytes every terminal presenter computes: cursor moves and colours (the fixed ones and the
// frames are in sequences.h). Pure: each appends to a string and keeps what the terminal now
// shows in a small state value.
namespace console {

// Decimal digits of `value` (not negative).
void append_number(std::string& out, int value);

// Where the terminal's cursor stands, from 1; 0 when not known. It is not known at first, nor
// after a cell written in the last column: there the cursor waits to wrap, and terminals
// disagree on where it then is.
struct Cursor {
    int row = 0;
    int column = 0;
    bool known() const { return row > 0 && column > 0; }
    friend bool operator==(const Cursor&, const Cursor&) = default;
};

// The absolute move (CUP), in its shortest form; for when the cursor is not tracked.
void append_cursor_position(std::string& out, int row, int column);

// The bytes of a cursor move, apart from the program-facing console::move_cursor.
namespace ansi {

// Takes the cursor to (row, column) by the fewest bytes: an absolute move, relative steps, or
// a carriage return with line feeds. Line feeds only ever follow a carriage return, so output
// processing that turns LF into CR LF changes nothing.
void travel(std::string& out, Cursor& cursor, int row, int column);

// As travel, and nothing when the cursor is there already: the common case, kept inline
// since presenters ask for every cell they write.
inline void move_cursor(std::string& out, Cursor& cursor, int row, int column) {
    if (cursor.row != row || cursor.column != column) travel(out, cursor, row, column);
}

} // namespace ansi

// One cell was written at the cursor, on a terminal `columns` wide.
inline void advance_cursor(Cursor& cursor, int columns) {
    if (cursor.known() && cursor.column < columns) {
        ++cursor.column;
    } else {
        cursor = {};
    }
}

// A colour as a terminal is told it: 24-bit RGB, an xterm 256-colour index, or one of the 16
// basic colours (ANSI order, 8 to 15 the bright ones).
using TerminalColour = std::uint32_t;
constexpr TerminalColour xterm_index_flag = 1u << 24;
constexpr TerminalColour basic_colour_flag = 1u << 25;
// Whatever the terminal shows by default: never written, for when no colour may be (NO_COLOR).
constexpr TerminalColour terminal_default = 1u << 26;

constexpr TerminalColour rgb_colour(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    return TerminalColour{red} << 16 | TerminalColour{green} << 8 | blue;
}
constexpr TerminalColour xterm_colour(std::uint8_t index) {
    return xterm_index_flag | index;
}
constexpr TerminalColour basic_colour(int ansi) {
    return basic_colour_flag | static_cast<TerminalColour>(ansi & 15);
}

// The colours the terminal writes in now; none where not known.
struct Colours {
    std::optional<TerminalColour> foreground;
    std::optional<TerminalColour> background;
    friend bool operator==(const Colours&, const Colours&) = default;
};

// One SGR that brings `shown` to `foreground` on `background`. No foreground: any will do
// (a blank shows none).
void write_colours(std::string& out, Colours& shown, std::optional<TerminalColour> foreground,
                   TerminalColour background);

// As write_colours, and nothing when the colours hold already.
inline void set_colours(std::string& out, Colours& shown, std::optional<TerminalColour> foreground,
                        TerminalColour background) {
    if ((!foreground || shown.foreground == foreground) && shown.background == background) return;
    write_colours(out, shown, foreground, background);
}

} // namespace console
