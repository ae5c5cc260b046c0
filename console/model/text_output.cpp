/*
 * Writes text into a ScreenModel, in text or graphics mode. put_text passes its characters one by
 * one to put_character, which wraps through line_end, and line_end calls scroll_up when the cursor
 * has reached the last scrolling row. What carries over between calls is kept in the model: mode,
 * cursor and colours.
 */
#include "console/model/text_output.h"

#include "console/model/glyph_painting.h"

#include <algorithm>
#include <cstring>

namespace console {
namespace {

constexpr int scroll_bottom_row = 24; // row 25 stays out of the scrolling area

void scroll_up(ScreenModel& screen) {
    if (screen.mode == ScreenMode::text) {
        auto& cells = screen.text.cells;
        std::copy(cells.begin() + text_columns, cells.begin() + scroll_bottom_row * text_columns,
                  cells.begin());
        const TextCell blank{' ', screen.foreground, screen.background};
        std::fill_n(cells.begin() + (scroll_bottom_row - 1) * text_columns, text_columns, blank);
    } else {
        auto& pixels = screen.graphics.pixels;
        constexpr int row_bytes = graphics_width * glyph_size;
        // Source and destination overlap, hence memmove: 23 rows of 2560 bytes move up by one row.
        std::memmove(pixels.data(), pixels.data() + row_bytes,
                     static_cast<std::size_t>((scroll_bottom_row - 1) * row_bytes));
        std::fill_n(pixels.begin() + (scroll_bottom_row - 1) * row_bytes, row_bytes, 0);
        auto& printed = screen.graphics.printed;
        std::copy(printed.begin() + graphics_columns,
                  printed.begin() + scroll_bottom_row * graphics_columns, printed.begin());
        std::fill_n(printed.begin() + (scroll_bottom_row - 1) * graphics_columns, graphics_columns,
                    PrintedCell{});
        // `printed` was written directly, not through cell, so the record must be told.
        screen.graphics.record.all_written();
    }
}

void put_character(ScreenModel& screen, std::uint8_t code) {
    // The wrap waits for the next character: filling column 80 of row 24 leaves the column at 81,
    // and nothing scrolls until more is printed.
    if (screen.column > screen.columns()) line_end(screen);
    if (screen.mode == ScreenMode::text) {
        screen.text.at(screen.row, screen.column) = {code, screen.foreground, screen.background};
    } else {
        print_glyph(screen.graphics, screen.column - 1, screen.row - 1, code, screen.foreground);
    }
    ++screen.column;
}

} // namespace

void line_end(ScreenModel& screen) {
    if (screen.row >= scroll_bottom_row) {
        scroll_up(screen);
        screen.row = scroll_bottom_row;
    } else {
        ++screen.row;
    }
    screen.column = 1;
}

void put_text(ScreenModel& screen, std::string_view text, bool end_line) {
    // At column 75 of 80 six columns are left: six characters stay on the row, seven start a new
    // one.
    const int columns_left = screen.columns() + 1 - screen.column;
    if (static_cast<int>(text.size()) > columns_left && screen.column != 1) line_end(screen);
    for (const char c : text)
        put_character(screen, static_cast<std::uint8_t>(c));
    if (end_line) line_end(screen);
}

void clear(ScreenModel& screen) {
    if (screen.mode == ScreenMode::text) {
        screen.text.cells.fill({' ', screen.foreground, screen.background});
    } else {
        screen.graphics.clear();
    }
    screen.row = 1;
    screen.column = 1;
}

std::string number_text(std::int16_t value) {
    // Negated as an int, -32768 stays in range and gives "-32768 ".
    const int wide = value;
    std::string text = wide < 0 ? "-" : " ";
    text += std::to_string(wide < 0 ? -wide : wide);
    text += ' ';
    return text;
}

} // namespace console
