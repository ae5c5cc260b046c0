/*
 * Maps code page 437 codes to Unicode through a table built by the character set converter on
 * first use, and encodes Unicode characters as UTF-8 by their size.
 */
#include "console/model/cp437.h"

#include "console/system/charset_converter.h"

#include <array>

namespace console {
namespace {

std::array<char32_t, 256> build_table() {
    std::array<char32_t, 256> table{};
    CharsetConverter converter("UTF-32LE", "CP437");
    for (int code = 0; code < 256; ++code) {
        const auto unicode = converter.convert(std::string(1, static_cast<char>(code)));
        // Without a usable converter, or with a result other than four bytes, ASCII codes stand
        // for themselves and the rest become question marks.
        table[code] = unicode && unicode->size() == 4
                          ? from_utf32le(*unicode)
                          : static_cast<char32_t>(code < 128 ? code : U'?');
    }
    return table;
}

} // namespace

char32_t cp437_to_unicode(std::uint8_t code) {
    static const std::array<char32_t, 256> table = build_table();
    return table[code];
}

// The first byte tells the length and each later one carries six bits: U+00E9 becomes C3 A9,
// U+2500 becomes E2 94 80.
void append_utf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

} // namespace console
