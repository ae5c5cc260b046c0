#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace tools {

// A PNG file of 8-bit RGBA pixels, rows top to bottom, four bytes a pixel.
std::string encode_png(int width, int height, std::span<const std::uint8_t> rgba);

} // namespace tools
