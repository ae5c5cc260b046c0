#include "console/model/vga_palette.h"

namespace console {
namespace {

constexpr std::uint8_t dac_max = 63;

// The sixteen text colours: bit 0 blue, bit 1 green, bit 2 red at two thirds of full scale,
// bit 3 adds the remaining third to all three.
DacEntry text_colour(int index) {
    constexpr std::uint8_t two_thirds = 0x2A;
    constexpr std::uint8_t one_third = 0x15;
    const std::uint8_t bright = (index & 8) ? one_third : 0;
    DacEntry entry{
        static_cast<std::uint8_t>(((index & 4) ? two_thirds : 0) + bright),
        static_cast<std::uint8_t>(((index & 2) ? two_thirds : 0) + bright),
        static_cast<std::uint8_t>(((index & 1) ? two_thirds : 0) + bright),
    };
    // The CGA monitor's brown: dark yellow with its green halved.
    if (index == 6) entry.green = one_third;
    return entry;
}

// The grey ramp's levels do not follow one formula: they were picked to look evenly spaced.
constexpr std::array<std::uint8_t, 16> grey_levels = {0,  5,  8,  11, 14, 17, 20, 24,
                                                      28, 32, 36, 40, 45, 50, 56, 63};

// a / b rounded, halves upwards.
constexpr int rounded(int a, int b) {
    return (2 * a + b) / (2 * b);
}

// A hue ring of 24 entries walks the edges of the colour cube from blue through magenta, red,
// yellow, green and cyan back to blue, each edge in four steps over five levels, the lowest
// `span` below `top`.
void fill_hue_ring(DacPalette& palette, int first, int top, int span) {
    std::array<std::uint8_t, 5> level{};
    for (int k = 0; k < 5; ++k) {
        level[k] = static_cast<std::uint8_t>(top - rounded(span * (4 - k), 4));
    }
    // Each sixth of the ring holds one channel at the top, one at the bottom and moves the
    // third: up (+) from the bottom or down (-) from the top.
    struct Edge {
        int held_top, held_bottom, moving;
        bool rising;
    };
    constexpr int r = 0, g = 1, b = 2;
    constexpr std::array<Edge, 6> edges = {{
        {b, g, r, true},  // blue -> magenta
        {r, g, b, false}, // magenta -> red
        {r, b, g, true},  // red -> yellow
        {g, b, r, false}, // yellow -> green
        {g, r, b, true},  // green -> cyan
        {b, r, g, false}, // cyan -> blue
    }};
    for (int e = 0; e < 6; ++e) {
        for (int step = 0; step < 4; ++step) {
            std::array<std::uint8_t, 3> channel{};
            channel[edges[e].held_top] = level[4];
            channel[edges[e].held_bottom] = level[0];
            channel[edges[e].moving] = level[edges[e].rising ? step : 4 - step];
            palette[first + e * 4 + step] = {channel[r], channel[g], channel[b]};
        }
    }
}

DacPalette make_dac_palette() {
    DacPalette palette{};
    for (int i = 0; i < 16; ++i)
        palette[i] = text_colour(i);
    for (int i = 0; i < 16; ++i) {
        const std::uint8_t v = grey_levels[i];
        palette[16 + i] = {v, v, v};
    }
    // Three intensities (the brightest level of the ring), each at three saturations: full
    // (the ring's lowest level 0), half, and two sevenths of the intensity.
    constexpr std::array<int, 3> intensities = {dac_max, 28, 16};
    int first = 32;
    for (const int top : intensities) {
        for (const int span : {top, rounded(top, 2), rounded(2 * top, 7)}) {
            fill_hue_ring(palette, first, top, span);
            first += 24;
        }
    }
    // Entries 248..255 stay black.
    return palette;
}

RgbPalette make_rgb_palette() {
    RgbPalette rgb{};
    const DacPalette& dac = vga_dac_palette();
    for (std::size_t i = 0; i < rgb.size(); ++i) {
        rgb[i] = {dac_to_8bit(dac[i].red), dac_to_8bit(dac[i].green), dac_to_8bit(dac[i].blue)};
    }
    return rgb;
}

} // namespace

const DacPalette& vga_dac_palette() {
    static const DacPalette palette = make_dac_palette();
    return palette;
}

const RgbPalette& vga_palette() {
    static const RgbPalette palette = make_rgb_palette();
    return palette;
}

} // namespace console
