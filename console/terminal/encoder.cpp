/*
 * Builds cursor moves and colour changes as the shortest bytes it can find. A move is priced by
 * cost functions that write nothing, then written by the append function that matches the
 * cheapest, so each pair must change together or the choice rests on wrong lengths. Colours go out
 * as one sequence holding only the parts that differ. The cursor and colours passed in are updated
 * as bytes are appended, so they hold true only if those bytes reach the terminal in order.
 */
#include "console/terminal/encoder.h"

#include "console/terminal/sequences.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>

namespace console {
namespace {

int digits(int value) {
    int count = 1;
    while (value >= 10) {
        value /= 10;
        ++count;
    }
    return count;
}

// "ESC [ n X", with n left out when it is 1.
int step_cost(int count) {
    // One step is three bytes, ESC [ X; twelve steps take five, with the two digits.
    return count == 0 ? 0 : 3 + (count > 1 ? digits(count) : 0);
}

void append_step(std::string& out, int count, char final) {
    // Needed because a count of 0 would otherwise go out without its number, which terminals read
    // as 1.
    if (count == 0) return;
    out += csi;
    if (count > 1) append_number(out, count);
    out += final;
}

int position_cost(int row, int column) {
    // Parameters equal to 1 are left out at the end: home costs 3, row 5 column 1 costs 4, and row
    // 12 column 40 costs 3 + 2 + 1 + 2 = 8.
    if (row == 1 && column == 1) return 3;
    return 3 + digits(row) + (column != 1 ? 1 + digits(column) : 0);
}

int backward_cost(int count) {
    return std::min(count, step_cost(count)); // backspaces, or CUB
}

void append_backward(std::string& out, int count) {
    // Backspaces win up to four columns, where both forms take 4 bytes; five back is 5 backspaces
    // against the 4 bytes of ESC [ 5 D.
    if (count <= step_cost(count)) {
        out.append(static_cast<std::size_t>(count), '\b');
    } else {
        append_step(out, count, 'D');
    }
}

// Up or down, then along the row.
int relative_cost(const Cursor& from, int row, int column) {
    const int across = column - from.column;
    return step_cost(std::abs(row - from.row)) +
           (across >= 0 ? step_cost(across) : backward_cost(-across));
}

void append_relative(std::string& out, const Cursor& from, int row, int column) {
    append_step(out, std::abs(row - from.row), row < from.row ? 'A' : 'B');
    const int across = column - from.column;
    if (across >= 0) {
        append_step(out, across, 'C');
    } else {
        append_backward(out, -across);
    }
}

// To the start of the row, down by line feeds (or up), then along.
int return_cost(const Cursor& from, int row, int column) {
    const int down = row - from.row;
    return 1 + (down >= 0 ? std::min(down, step_cost(down)) : step_cost(-down)) +
           step_cost(column - 1);
}

// The target row must be on the screen: a line feed on the last row scrolls instead of moving
// down.
void append_return(std::string& out, const Cursor& from, int row, int column) {
    out += '\r';
    const int down = row - from.row;
    if (down < 0) {
        append_step(out, -down, 'A');
    } else if (down <= step_cost(down)) {
        out.append(static_cast<std::size_t>(down), '\n');
    } else {
        append_step(out, down, 'B');
    }
    append_step(out, column - 1, 'C');
}

void append_colour(std::string& out, bool foreground, TerminalColour colour) {
    if (colour & basic_colour_flag) {
        const int ansi = static_cast<int>(colour & 15);
        // Colours 0 to 7 give 30 to 37, or 40 to 47 as background; the bright ones start at 90 and
        // 100. Bright red, 9, becomes 91 or 101.
        append_number(out, (foreground ? 30 : 40) + (ansi < 8 ? ansi : 60 + ansi - 8));
        return;
    }
    out += foreground ? "38;" : "48;";
    if (colour & xterm_index_flag) {
        out += "5;";
        append_number(out, static_cast<int>(colour & 0xFF));
        return;
    }
    out += "2;";
    append_number(out, static_cast<int>((colour >> 16) & 0xFF));
    out += ';';
    append_number(out, static_cast<int>((colour >> 8) & 0xFF));
    out += ';';
    append_number(out, static_cast<int>(colour & 0xFF));
}

} // namespace

void append_number(std::string& out, int value) {
    // Room for the longest 32-bit int, eleven characters with its sign, so the conversion cannot
    // run out of space.
    char text[12];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    out.append(text, end);
}

void append_cursor_position(std::string& out, int row, int column) {
    out += csi;
    if (row != 1 || column != 1) {
        append_number(out, row);
        if (column != 1) {
            out += ';';
            append_number(out, column);
        }
    }
    out += 'H';
}

void ansi::travel(std::string& out, Cursor& cursor, int row, int column) {
    // On a tie the absolute move wins: it holds whatever the terminal made of the last bytes.
    const int absolute = position_cost(row, column);
    // With the cursor unknown, both other routes are given the absolute cost, so the tie below
    // picks the absolute move.
    const int relative = cursor.known() ? relative_cost(cursor, row, column) : absolute;
    const int by_return = cursor.known() ? return_cost(cursor, row, column) : absolute;
    // From row 5, column 60 to row 6, column 1 the absolute move costs 4, the relative one 3 + 5 =
    // 8, and carriage return with one line feed 2, so the last is written.
    if (absolute <= std::min(relative, by_return)) {
        append_cursor_position(out, row, column);
    } else if (relative <= by_return) {
        append_relative(out, cursor, row, column);
    } else {
        append_return(out, cursor, row, column);
    }
    cursor = {row, column};
}

void write_colours(std::string& out, Colours& shown, std::optional<TerminalColour> foreground,
                   TerminalColour background) {
    const bool set_foreground =
        foreground && *foreground != terminal_default && shown.foreground != foreground;
    const bool set_background = background != terminal_default && shown.background != background;
    if (set_foreground || set_background) out += csi;
    if (set_foreground) append_colour(out, true, *foreground);
    // Both parts share one sequence: basic red on basic blue goes out as ESC [ 31;44 m.
    if (set_foreground && set_background) out += ';';
    if (set_background) append_colour(out, false, background);
    if (set_foreground || set_background) out += 'm';
    // Recorded only when written: after a blank the terminal still holds its earlier foreground,
    // and the record must go on naming that one.
    if (set_foreground) shown.foreground = foreground;
    shown.background = background;
}

} // namespace console
