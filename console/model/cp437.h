#pragma once

#include <cstdint>
#include <string>

namespace console {

// The Unicode character that a code page 437 code stands for (codes below 32 are the
// control characters).
char32_t cp437_to_unicode(std::uint8_t code);

void append_utf8(std::string& out, char32_t c);

} // namespace console
