/*
 * Turns rows of text cells into UTF-8 lines by way of their Unicode characters.
 */
#include "console/model/screen_model.h"

#include "console/model/cp437.h"

namespace console {

std::string to_string(const TextScreen& screen, int first_row, int last_row) {
    std::string out;
    for (int row = first_row; row <= last_row; ++row) {
        for (int column = 1; column <= text_columns; ++column) {
            const char32_t c = cp437_to_unicode(screen.at(row, column).code);
            // A control character could break the line or act on a terminal, so a blank stands in.
            append_utf8(out, c < 32 ? U' ' : c);
        }
        out += '\n';
    }
    return out;
}

} // namespace console
