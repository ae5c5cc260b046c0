/*
 * Fills a table, once per object, with the bytes each code page 437 code is written as. The
 * constructor takes each code to a Unicode character, converts that to the terminal's set, and
 * falls back to one ASCII character where the result is missing, empty or a control. Later lookups
 * only read the table.
 */
#include "console/hosts/text/terminal_glyphs.h"

#include "console/model/cp437.h"
#include "console/system/charset_converter.h"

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
    // Has to come after the line tests: 186, 196 and 205 lie in this range too and would turn into
    // '+'.
    if (code >= 180 && code <= 218) return '+';
    return '?';
}

} // namespace

TerminalGlyphs::TerminalGlyphs(const std::string& codeset) {
    CharsetConverter converter(codeset, "UTF-32LE");
    for (int code = 0; code < 256; ++code) {
        const auto bytes = converter.convert(utf32le(glyph_of(static_cast<std::uint8_t>(code))));
        // An unknown set, or a character it lacks (or would send as a control): plain ASCII.
        const bool control = bytes && bytes->size() == 1 &&
                             (static_cast<unsigned char>((*bytes)[0]) < 32 || (*bytes)[0] == 127);
        if (bytes && !bytes->empty() && !control) {
            bytes_[code] = *bytes;
        } else {
            const char ascii = stand_in(static_cast<std::uint8_t>(code));
            // stand_in returns codes below 32 and 127 unchanged, so they are replaced here: code
            // 7, in a set that lacks U+2022, is written as '?'.
            bytes_[code].assign(1, ascii < 32 || ascii == 127 ? '?' : ascii);
            if (code == full_block) has_full_block_ = false;
        }
    }
}

} // namespace console
