#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace console {

// The Unicode character of each code page 437 code (codes below 32 are the control
// characters), made at build time by tools/embed_cp437.
extern const std::array<char32_t, 256> cp437_characters;

inline char32_t cp437_to_unicode(std::uint8_t code) {
    return cp437_characters[code];
}

void append_utf8(std::string& out, char32_t c);

} // namespace console
