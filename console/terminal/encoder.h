#pragma once

#include <string>

namespace console {

inline void append_number(std::string& out, int n) {
    out += std::to_string(n);
}

inline void move_to(std::string& out, int row, int column) {
    out += "\x1b[";
    if (row != 1 || column != 1) {
        append_number(out, row);
        if (column != 1) {
            out += ';';
            append_number(out, column);
        }
    }
    out += 'H';
}

} // namespace console
