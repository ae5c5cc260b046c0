#pragma once

#include <array>
#include <cstdint>

namespace console {

// One 8 x 8 glyph, a byte per pixel row, the leftmost pixel in the highest bit.
using Glyph = std::array<std::uint8_t, 8>;

// The glyph shown for a code page 437 code on the graphics screen.
const Glyph& glyph(std::uint8_t code);

} // namespace console
