/*
 * Replays a byte stream into a grid of cells, so that a test can compare what a screen would show
 * rather than the bytes themselves. `write` passes each item to the escape parser or the character
 * decoder, and both return the index where the next item starts. Cursor, colours and the pending
 * wrap carry over from one `write` to the next, but a sequence or character must be whole within
 * one call. Input that is not understood is noted in a list, and the replay goes on.
 */
#pragma once

#include "pixel_presenter.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>
#include <vector>

namespace test_support {

// Just enough of a terminal to replay what the pixel presenter writes: cursor positioning and
// forward moves, colour codes, UTF-8 characters and the private modes, which it notes. Anything
// else fails the test through `unknown`.
class CellTerminal {
  public:
    CellTerminal(int columns, int rows) : screen_(columns, rows) {}

    void write(std::string_view bytes) {
        for (std::size_t i = 0; i < bytes.size();) {
            const auto byte = static_cast<unsigned char>(bytes[i]);
            if (byte == 0x1b) {
                i = escape(bytes, i);
            } else {
                i = character(bytes, i);
            }
        }
    }

    const console::CellGrid& screen() const { return screen_; }
    const std::vector<std::string>& unknown() const { return unknown_; }
    bool synchronized() const { return synchronized_; }
    int synchronized_frames() const { return frames_; }

  private:
    std::size_t escape(std::string_view bytes, std::size_t start) {
        // Sequences that do not open with ESC [ are noted by their first two bytes and skipped. At
        // the end of the input the returned index passes the size, which ends the loop in `write`.
        if (start + 1 >= bytes.size() || bytes[start + 1] != '[') {
            unknown_.emplace_back(bytes.substr(start, 2));
            return start + 2;
        }
        std::size_t i = start + 2;
        const bool private_mode = i < bytes.size() && bytes[i] == '?';
        if (private_mode) ++i;
        // The initial 0 gives a sequence without parameters a first number, so ESC[m reaches
        // `colours` as code 0, a reset.
        std::vector<int> numbers{0};
        bool given = false;
        while (i < bytes.size() &&
               (std::isdigit(static_cast<unsigned char>(bytes[i])) || bytes[i] == ';')) {
            if (bytes[i] == ';') {
                numbers.push_back(0);
            } else {
                numbers.back() = numbers.back() * 10 + (bytes[i] - '0');
                given = true;
            }
            ++i;
        }
        // A sequence cut off by the end of the input gets '\0' here, matches no branch below and
        // is noted as unknown.
        const char final = i < bytes.size() ? bytes[i] : '\0';
        const std::string_view whole = bytes.substr(start, i + 1 - start);
        if (private_mode && numbers.size() == 1 && numbers[0] == 2026 &&
            (final == 'h' || final == 'l')) {
            synchronized_ = final == 'h';
            if (final == 'l') ++frames_;
        } else if (private_mode && (final == 'h' || final == 'l')) {
            // Cursor visibility and the alternate screen change nothing in the cells.
        } else if (final == 'H') {
            // Parameters count from 1, the fields from 0, and one that is missing or 0 means 1:
            // ESC[12;5H gives row 11, column 4.
            row_ = (numbers.size() > 0 && numbers[0] > 0 ? numbers[0] : 1) - 1;
            column_ = (numbers.size() > 1 && numbers[1] > 0 ? numbers[1] : 1) - 1;
            wrap_pending_ = false;
        } else if (final == 'C') {
            column_ = std::min(screen_.columns - 1, column_ + (given ? numbers[0] : 1));
            wrap_pending_ = false;
        } else if (final == 'J' && numbers[0] == 2) {
            // Erased cells take the current foreground as well as the background, unlike a written
            // blank, whose foreground is 0. The cursor stays where it is.
            for (console::Cell& cell : screen_.cells)
                cell = console::Cell{U' ', foreground_, background_};
        } else if (final == 'm') {
            colours(numbers);
        } else {
            unknown_.emplace_back(whole);
        }
        return i + 1;
    }

    void colours(const std::vector<int>& numbers) {
        for (std::size_t k = 0; k < numbers.size(); ++k) {
            const int code = numbers[k];
            if (code == 0) {
                foreground_ = background_ = 0;
            } else if ((code == 38 || code == 48) && k + 1 < numbers.size()) {
                console::TerminalColour colour = 0;
                if (numbers[k + 1] == 5 && k + 2 < numbers.size()) {
                    colour = console::xterm_index_flag | static_cast<unsigned>(numbers[k + 2]);
                    k += 2;
                } else if (numbers[k + 1] == 2 && k + 4 < numbers.size()) {
                    // 48;2;255;128;0 gives 0xFF8000. Skipping four numbers leaves `k` on the blue
                    // level, and the loop's own step then reaches the next code.
                    colour = static_cast<unsigned>(numbers[k + 2] << 16 | numbers[k + 3] << 8 |
                                                   numbers[k + 4]);
                    k += 4;
                } else {
                    unknown_.push_back("colour");
                }
                (code == 38 ? foreground_ : background_) = colour;
            } else {
                unknown_.push_back("SGR " + std::to_string(code));
            }
        }
    }

    std::size_t character(std::string_view bytes, std::size_t i) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        // The lead byte gives the high bits and each following byte six more: E2 94 80 starts as
        // 2, becomes 0x94, then 0x2500.
        char32_t c = length == 1   ? lead
                     : length == 2 ? lead & 0x1F
                     : length == 3 ? lead & 0x0F
                                   : lead & 0x07;
        for (int k = 1; k < length && i + k < bytes.size(); ++k)
            c = (c << 6) | (static_cast<unsigned char>(bytes[i + k]) & 0x3F);
        if (lead < 0x20) {
            unknown_.push_back("control " + std::to_string(lead));
            return i + 1;
        }
        // The wrap put off by the last column happens now. The grid does not scroll, so on the
        // bottom row the character lands in that same row's first column.
        if (wrap_pending_) {
            column_ = 0;
            row_ = std::min(row_ + 1, screen_.rows - 1);
            wrap_pending_ = false;
        }
        console::Cell& cell = screen_.at(column_, row_);
        cell.character = c;
        cell.background = background_;
        // A blank shows no foreground: compare grids through `without_blank_foregrounds`.
        cell.foreground = c == U' ' ? 0 : foreground_;
        // On 80 columns, a character in column 79 leaves the cursor there. A cursor move then
        // cancels the wrap, so a full line can be followed by a move without touching the next
        // row.
        if (column_ == screen_.columns - 1) {
            wrap_pending_ = true;
        } else {
            ++column_;
        }
        return i + static_cast<std::size_t>(length);
    }

    console::CellGrid screen_;
    int row_ = 0;
    int column_ = 0;
    bool wrap_pending_ = false;
    bool synchronized_ = false;
    int frames_ = 0;
    console::TerminalColour foreground_ = 0;
    console::TerminalColour background_ = 0;
    std::vector<std::string> unknown_;
};

// Works on its own copy, so the caller's grid is unchanged. Both grids of a comparison need it, as
// an erased blank may carry a foreground that a written one lacks.
inline console::CellGrid without_blank_foregrounds(console::CellGrid grid) {
    for (console::Cell& cell : grid.cells) {
        if (cell.character == U' ') cell.foreground = 0;
    }
    return grid;
}

} // namespace test_support
