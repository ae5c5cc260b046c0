#pragma once

#include <array>
#include <cstdint>

// The VGA default 256-colour palette (mode 13h), as the DAC holds it after a mode set. The model
// stores palette indices; only presenters turn them into colours.
namespace console {

struct Rgb {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

// One DAC entry: three 6-bit levels, 0..63.
struct DacEntry {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    friend bool operator==(const DacEntry&, const DacEntry&) = default;
};

using DacPalette = std::array<DacEntry, 256>;
using RgbPalette = std::array<Rgb, 256>;

// A 6-bit DAC level widened to 8 bits so that 0 stays 0 and 63 becomes 255.
constexpr std::uint8_t dac_to_8bit(std::uint8_t level) {
    return static_cast<std::uint8_t>((level << 2) | (level >> 4));
}

const DacPalette& vga_dac_palette();
const RgbPalette& vga_palette();

} // namespace console
