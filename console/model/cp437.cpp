#include "console/model/cp437.h"

#include <array>
#include <cerrno>
#include <iconv.h>

namespace console {
namespace {

std::array<char32_t, 256> build_table() {
    std::array<char32_t, 256> table{};
    iconv_t converter = iconv_open("UTF-32LE", "CP437");
    for (int code = 0; code < 256; ++code) {
        table[code] = static_cast<char32_t>(code < 128 ? code : U'?');
        if (converter == reinterpret_cast<iconv_t>(-1)) continue;
        char in = static_cast<char>(code);
        unsigned char out[8] = {};
        char* in_ptr = &in;
        char* out_ptr = reinterpret_cast<char*>(out);
        std::size_t in_left = 1;
        std::size_t out_left = sizeof out;
        if (iconv(converter, &in_ptr, &in_left, &out_ptr, &out_left) != static_cast<size_t>(-1) &&
            out_left == sizeof out - 4) {
            table[code] = static_cast<char32_t>(out[0] | out[1] << 8 | out[2] << 16 | out[3] << 24);
        }
    }
    if (converter != reinterpret_cast<iconv_t>(-1)) iconv_close(converter);
    return table;
}

} // namespace

char32_t cp437_to_unicode(std::uint8_t code) {
    static const std::array<char32_t, 256> table = build_table();
    return table[code];
}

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

std::string cp437_to_utf8(const std::string& text) {
    std::string out;
    for (const char c : text)
        append_utf8(out, cp437_to_unicode(static_cast<std::uint8_t>(c)));
    return out;
}

} // namespace console
