/*
 * Bytes fed in pass one at a time through a state machine that keeps its place between calls, so
 * an escape sequence or a UTF-8 character may be split across feeds at any byte. Text ends in
 * `put`, which writes the cell at the cursor and advances it; a complete control sequence goes to
 * `sequence`, which moves the cursor, erases, or changes modes and colours. The grid is one
 * row-major vector, and written, erased and scrolled-in cells alike take the current colours. The
 * caller reads back the cells, the cursor and the counters, which only grow.
 */
#pragma once

#include "console/model/cp437.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace test_support {

// A tiny terminal for tests: replays the bytes a presenter wrote and keeps the grid of cells a
// VT-style terminal would show. It understands cursor moves (CUP, CUU/CUD/CUF/CUB), erasing
// (ED, EL), colours (SGR: 30-37, 40-47, 90-97, 100-107, 39, 49, 0, 38/48;5;n and 38/48;2;r;g;b),
// the private modes for the cursor (25), autowrap (7) and the alternate screen (1049), and
// UTF-8 text with deferred wrapping at the right edge. Questions to the terminal (device
// attributes, status, cursor position, window size, version) and graphics commands (ESC _ ... ESC
// \) are counted and change nothing, as in a terminal that does not answer. Anything else is
// counted as unknown.
struct VtCell {
    char32_t ch = U' ';
    // -1: the terminal's default; 0-15 the ANSI colours (8-15 bright); 16-255 the rest of the
    // 256-colour palette; true colour as 0x1000000 | rgb.
    int foreground = -1;
    int background = -1;
    // Colours count as well as the character: a blank on blue is not equal to a blank on the
    // default background.
    friend bool operator==(const VtCell&, const VtCell&) = default;
};

class VirtualTerminal {
  public:
    // `other_` copies `cells_`, so `cells_` has to stay declared before it. Both screens start as
    // blanks in the default colours.
    VirtualTerminal(int rows, int columns)
        : rows_(rows), columns_(columns), cells_(static_cast<std::size_t>(rows * columns)),
          other_(cells_) {}

    void feed(std::string_view bytes) {
        for (const char c : bytes)
            feed_byte(static_cast<unsigned char>(c));
    }

    int rows() const { return rows_; }
    int columns() const { return columns_; }
    // Rows and columns count from 1.
    const VtCell& at(int row, int column) const { return cells_[index(row, column)]; }
    int cursor_row() const { return row_; }
    int cursor_column() const { return column_; }
    bool cursor_visible() const { return cursor_visible_; }
    bool autowrap() const { return autowrap_; }
    bool alternate_screen() const { return alternate_; }
    int scrolls() const { return scrolls_; }
    int unknown_sequences() const { return unknown_; }
    int queries() const { return queries_; }
    int current_foreground() const { return foreground_; }
    int current_background() const { return background_; }

    // A row's characters as UTF-8, trailing blanks kept.
    std::string row_text(int row) const {
        std::string out;
        for (int column = 1; column <= columns_; ++column)
            console::append_utf8(out, at(row, column).ch);
        return out;
    }

  private:
    enum class State { text, escape, csi, apc, apc_escape };

    // Row 2, column 3 of an 80-column grid is cell 1 * 80 + 2 = 82. Nothing is checked here, so
    // callers must pass positions inside the grid.
    std::size_t index(int row, int column) const {
        return static_cast<std::size_t>((row - 1) * columns_ + (column - 1));
    }

    void feed_byte(unsigned char b) {
        switch (state_) {
        case State::escape:
            if (b == '[') {
                state_ = State::csi;
                // What the previous sequence left has to go, or its numbers and prefix would leak
                // into this one.
                params_.clear();
                private_ = false;
                version_ = false;
            } else if (b == '_') {
                state_ = State::apc;
                // Counted at its opening, so a graphics command that has not ended yet is
                // included.
                ++queries_;
            } else {
                // The byte after ESC is used up with it: it is not shown as text.
                ++unknown_;
                state_ = State::text;
            }
            return;
        case State::csi:
            // A prefix counts only ahead of the numbers. After a digit or semicolon it ends the
            // sequence as unknown, and the bytes that follow are text again.
            if (b == '?' && params_.empty()) {
                private_ = true;
            } else if (b == '>' && params_.empty()) {
                version_ = true;
            } else if ((b >= '0' && b <= '9') || b == ';') {
                params_ += static_cast<char>(b);
            } else if (b >= 0x40 && b <= 0x7E) {
                state_ = State::text;
                sequence(static_cast<char>(b));
            } else {
                ++unknown_;
                state_ = State::text;
            }
            return;
        case State::apc:
        case State::apc_escape:
            // Only ESC directly followed by a backslash ends the command. A second ESC keeps
            // waiting for the backslash; any other byte returns to the payload, which is dropped.
            state_ = b == '\\' && state_ == State::apc_escape ? State::text
                     : b == 0x1B                              ? State::apc_escape
                                                              : State::apc;
            return;
        case State::text:
            break;
        }
        if (utf8_left_ > 0) {
            if ((b & 0xC0) == 0x80) {
                // Each continuation byte adds six bits: E2 94 80 gives 0x2, then 0x94, then
                // 0x2500, which is put once no bytes are due.
                utf8_ = (utf8_ << 6) | (b & 0x3F);
                if (--utf8_left_ == 0) put(utf8_);
                return;
            }
            // A character broken off shows as one replacement mark, and the byte that broke it is
            // then handled in its own right, so an ESC there still opens a sequence.
            utf8_left_ = 0;
            put(U'\uFFFD');
        }
        if (b == 0x1B) {
            state_ = State::escape;
        } else if (b == '\r') {
            column_ = 1;
            wrap_pending_ = false;
        } else if (b == '\n') {
            // The column stays as it is; only a carriage return goes back to the first.
            line_feed();
        } else if (b == '\b') {
            if (column_ > 1) --column_;
            wrap_pending_ = false;
        } else if (b < 0x20 || b == 0x7F) {
            // Tab and bell land here too: they are counted and move nothing.
            ++unknown_;
        } else if (b < 0x80) {
            put(b);
        } else if ((b & 0xE0) == 0xC0) {
            utf8_ = b & 0x1F;
            utf8_left_ = 1;
        } else if ((b & 0xF0) == 0xE0) {
            utf8_ = b & 0x0F;
            utf8_left_ = 2;
        } else if ((b & 0xF8) == 0xF0) {
            utf8_ = b & 0x07;
            utf8_left_ = 3;
        } else {
            // A continuation byte with no lead before it, or a byte from 0xF8 up.
            put(U'\uFFFD');
        }
    }

    std::vector<int> numbers() const {
        // Starting from one zero means `n[0]` exists even without parameters. An omitted number
        // reads as 0: "5;" gives {5, 0}.
        std::vector<int> out{0};
        for (const char c : params_) {
            if (c == ';') {
                out.push_back(0);
            } else {
                out.back() = out.back() * 10 + (c - '0');
            }
        }
        return out;
    }

    int clamp(int value, int low, int high) const {
        return value < low ? low : value > high ? high : value;
    }

    void sequence(char final) {
        const std::vector<int> n = numbers();
        // For moves, an omitted or zero count means 1. Erasing and colours read `n[0]` itself,
        // since 0 has a meaning of its own there.
        const int first = n[0] == 0 ? 1 : n[0];
        if (version_) {
            if (final == 'q') {
                ++queries_;
            } else {
                ++unknown_;
            }
            return;
        }
        if (private_) {
            if (final != 'h' && final != 'l') {
                ++unknown_;
                return;
            }
            const bool on = final == 'h';
            for (const int mode : n) {
                if (mode == 25) {
                    cursor_visible_ = on;
                } else if (mode == 7) {
                    autowrap_ = on;
                } else if (mode == 1049) {
                    // Asking for the screen already shown must do nothing, as a second swap would
                    // bring the other one back. Entering clears the alternate screen; leaving
                    // finds the main one as it was.
                    if (on != alternate_) {
                        std::swap(cells_, other_);
                        alternate_ = on;
                        if (on) erase(1, 1, rows_, columns_);
                    }
                } else if (mode != 2026) {
                    ++unknown_;
                }
            }
            return;
        }
        wrap_pending_ = false;
        switch (final) {
        case 'H':
        case 'f':
            // Clamping keeps the cursor inside the grid, which `put` and `erase` rely on: row 99
            // of 25 becomes 25.
            row_ = clamp(first, 1, rows_);
            column_ = clamp(n.size() > 1 && n[1] != 0 ? n[1] : 1, 1, columns_);
            break;
        case 'A':
            row_ = clamp(row_ - first, 1, rows_);
            break;
        case 'B':
            row_ = clamp(row_ + first, 1, rows_);
            break;
        case 'C':
            column_ = clamp(column_ + first, 1, columns_);
            break;
        case 'D':
            column_ = clamp(column_ - first, 1, columns_);
            break;
        case 'J':
            // No scrolled-off lines are kept, so 3 has nothing more to erase than 2.
            if (n[0] == 2 || n[0] == 3) {
                erase(1, 1, rows_, columns_);
            } else if (n[0] == 0) {
                erase(row_, column_, rows_, columns_);
            } else {
                erase(1, 1, row_, column_);
            }
            break;
        case 'K':
            if (n[0] == 0) {
                erase(row_, column_, row_, columns_);
            } else if (n[0] == 1) {
                erase(row_, 1, row_, column_);
            } else {
                erase(row_, 1, row_, columns_);
            }
            break;
        case 'm':
            colours(n);
            break;
        case 'c':
        case 'n':
        case 't':
            ++queries_;
            break;
        default:
            ++unknown_;
        }
    }

    void colours(const std::vector<int>& n) {
        for (std::size_t i = 0; i < n.size(); ++i) {
            const int p = n[i];
            if (p == 0) {
                // A sequence without parameters arrives as a single 0 and so resets both colours.
                foreground_ = background_ = -1;
            } else if (p >= 30 && p <= 37) {
                foreground_ = p - 30;
            } else if (p >= 90 && p <= 97) {
                foreground_ = p - 90 + 8;
            } else if (p >= 40 && p <= 47) {
                background_ = p - 40;
            } else if (p >= 100 && p <= 107) {
                background_ = p - 100 + 8;
            } else if (p == 39) {
                foreground_ = -1;
            } else if (p == 49) {
                background_ = -1;
            } else if ((p == 38 || p == 48) && i + 2 < n.size() && n[i + 1] == 5) {
                (p == 38 ? foreground_ : background_) = n[i + 2];
                // Steps over the operands, or the 5 and the index in 38;5;196 would be read as
                // codes themselves.
                i += 2;
            } else if ((p == 38 || p == 48) && i + 4 < n.size() && n[i + 1] == 2) {
                (p == 38 ? foreground_ : background_) =
                    0x1000000 | (n[i + 2] << 16) | (n[i + 3] << 8) | n[i + 4];
                // 38;2;255;128;0 becomes 0x1FF8000; the bit above the rgb value keeps dark true
                // colours apart from palette indexes.
                i += 4;
            } else {
                ++unknown_;
            }
        }
    }

    // Erases from (row1, col1) to (row2, col2) in reading order, in the current background.
    void erase(int row1, int col1, int row2, int col2) {
        // Both ends are included. With 80 columns, (2, 79) to (3, 2) covers cells 158 to 161.
        const std::size_t from = index(row1, col1);
        const std::size_t to = index(row2, col2);
        for (std::size_t i = from; i <= to; ++i)
            cells_[i] = VtCell{U' ', foreground_, background_};
    }

    void line_feed() {
        wrap_pending_ = false;
        if (row_ < rows_) {
            ++row_;
            return;
        }
        // On the last row the cursor stays and the text moves up. Dropping one row and adding one
        // keeps the grid's size, so indexes stay valid.
        ++scrolls_;
        cells_.erase(cells_.begin(), cells_.begin() + columns_);
        cells_.insert(cells_.end(), static_cast<std::size_t>(columns_),
                      VtCell{U' ', foreground_, background_});
    }

    void put(char32_t c) {
        // Filling the last column only notes a wrap; the next character carries it out. So text
        // that ends exactly in the bottom right corner does not scroll. With autowrap off, later
        // characters overwrite that last cell.
        if (wrap_pending_ && autowrap_) {
            column_ = 1;
            line_feed();
        }
        wrap_pending_ = false;
        cells_[index(row_, column_)] = VtCell{c, foreground_, background_};
        if (column_ < columns_) {
            ++column_;
        } else {
            wrap_pending_ = true;
        }
    }

    int rows_;
    int columns_;
    std::vector<VtCell> cells_;
    // The screen not being shown, swapped with `cells_` by mode 1049.
    std::vector<VtCell> other_;
    State state_ = State::text;
    std::string params_;
    bool private_ = false;
    bool version_ = false; // ESC [ >
    char32_t utf8_ = 0;
    // Continuation bytes still due; zero whenever an escape sequence begins.
    int utf8_left_ = 0;
    int row_ = 1;
    int column_ = 1;
    // True only while the cursor is in the last column, just after a character was put there.
    bool wrap_pending_ = false;
    bool autowrap_ = true;
    bool cursor_visible_ = true;
    bool alternate_ = false;
    int foreground_ = -1;
    int background_ = -1;
    int scrolls_ = 0;
    int unknown_ = 0;
    int queries_ = 0;
};

} // namespace test_support
