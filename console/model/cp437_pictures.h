#pragma once

#include <cstdint>

namespace console {

// The character a code page 437 code shows on a PC's screen: where ASCII has control codes
// (below 32, and 127) the PC shows pictures, and a terminal must never take those as controls.
char32_t cp437_picture(std::uint8_t code);

} // namespace console
