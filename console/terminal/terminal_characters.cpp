#include "console/terminal/terminal_characters.h"

#include "console/model/cp437.h"
#include "console/model/cp437_pictures.h"
#include "console/system/charset_converter.h"
#include "console/terminal/capabilities.h"

namespace console {
namespace {

bool is_control(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c < 0xA0);
}

// What stands for a code page 437 code where the set lacks its character.
char stand_in(std::uint8_t code) {
    if (code >= 32 && code < 127) return static_cast<char>(code);
    if ((code >= 176 && code <= 178) || (code >= 219 && code <= 223)) return '#';
    if (code == 196 || code == 205) return '-';
    if (code == 179 || code == 186) return '|';
    // 186, 196 and 205 lie in this range too, so their tests must come first: 205 gives '-', 201
    // gives '+'.
    if (code >= 180 && code <= 218) return '+';
    return '?';
}

} // namespace

TerminalCharacters::TerminalCharacters(const std::string& codeset)
    : utf8_(character_set(codeset) == CharacterSet::utf8) {
    if (utf8_) return;
    CharsetConverter converter(codeset, "UTF-32LE");
    for (int code = 0; code < 256; ++code) {
        const char32_t c = cp437_picture(static_cast<std::uint8_t>(code));
        const auto bytes = converter.convert(utf32le(c));
        // A character the set would send as a control is as good as missing.
        const bool usable =
            bytes && !bytes->empty() &&
            !(bytes->size() == 1 && is_control(static_cast<unsigned char>((*bytes)[0])));
        bytes_[c] = usable ? *bytes : std::string(1, stand_in(static_cast<std::uint8_t>(code)));
        own_[c] = usable;
    }
}

void TerminalCharacters::append(std::string& out, char32_t c) const {
    if (utf8_) {
        // An escape, 0x1B, goes out as '?' and so cannot start a sequence.
        append_utf8(out, is_control(c) ? U'?' : c);
        return;
    }
    const auto found = bytes_.find(c);
    out += found == bytes_.end()
               ? std::string(1, c >= U' ' && c <= U'~' ? static_cast<char>(c) : '?')
               : found->second;
}

bool TerminalCharacters::has(char32_t c) const {
    if (utf8_) return !is_control(c);
    const auto found = own_.find(c);
    // Must match the fallback in append.
    return found != own_.end() ? found->second : (c >= U' ' && c <= U'~');
}

} // namespace console
