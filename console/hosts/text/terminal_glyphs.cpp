#include "console/hosts/text/terminal_glyphs.h"

#include "console/model/cp437.h"

#include <iconv.h>

namespace console {
namespace {

// Code page 437 shows pictures where ASCII has control codes; a terminal must never receive
// those as controls.
constexpr char32_t control_pictures[32] = {
    U' ',      U'\u263A', U'\u263B', U'\u2665', U'\u2666', U'\u2663', U'\u2660', U'\u2022',
    U'\u25D8', U'\u25CB', U'\u25D9', U'\u2642', U'\u2640', U'\u266A', U'\u266B', U'\u263C',
    U'\u25BA', U'\u25C4', U'\u2195', U'\u203C', U'\u00B6', U'\u00A7', U'\u25AC', U'\u21A8',
    U'\u2191', U'\u2193', U'\u2192', U'\u2190', U'\u221F', U'\u2194', U'\u25B2', U'\u25BC'};

char32_t glyph_of(std::uint8_t code) {
    if (code < 32) return control_pictures[code];
    if (code == 127) return U'\u2302';
    return cp437_to_unicode(code);
}

char stand_in(std::uint8_t code) {
    if (code < 128) return static_cast<char>(code);
    if ((code >= 176 && code <= 178) || (code >= 219 && code <= 223)) return '#';
    if (code == 196 || code == 205) return '-';
    if (code == 179 || code == 186) return '|';
    if (code >= 180 && code <= 218) return '+';
    return '?';
}

} // namespace

TerminalGlyphs::TerminalGlyphs(const std::string& codeset) {
    iconv_t converter = iconv_open(codeset.c_str(), "UTF-32LE");
    const bool usable = converter != reinterpret_cast<iconv_t>(-1);
    for (int code = 0; code < 256; ++code) {
        const char32_t c = glyph_of(static_cast<std::uint8_t>(code));
        std::string& bytes = bytes_[code];
        if (usable) {
            unsigned char in[4] = {
                static_cast<unsigned char>(c), static_cast<unsigned char>(c >> 8),
                static_cast<unsigned char>(c >> 16), static_cast<unsigned char>(c >> 24)};
            char out[16] = {};
            char* in_ptr = reinterpret_cast<char*>(in);
            char* out_ptr = out;
            std::size_t in_left = sizeof in;
            std::size_t out_left = sizeof out;
            iconv(converter, nullptr, nullptr, nullptr, nullptr);
            if (iconv(converter, &in_ptr, &in_left, &out_ptr, &out_left) !=
                    static_cast<std::size_t>(-1) &&
                in_left == 0) {
                bytes.assign(out, out_ptr);
            }
        }
        // An unknown set, or a character it lacks (or would send as a control): plain ASCII.
        const bool control = bytes.size() == 1 && (static_cast<unsigned char>(bytes[0]) < 32 ||
                                                   static_cast<unsigned char>(bytes[0]) == 127);
        if (bytes.empty() || control) {
            const char ascii = stand_in(static_cast<std::uint8_t>(code));
            bytes.assign(1, ascii < 32 || ascii == 127 ? '?' : ascii);
        }
    }
    if (usable) iconv_close(converter);
}

} // namespace console
