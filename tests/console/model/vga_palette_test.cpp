/*
 * Checks the 256-colour palette in two ways: chosen entries against their 8-bit colours, and the
 * structure of the colour rings on the 6-bit levels beneath them. The last test covers the
 * widening from 6 to 8 bits that links the two.
 */
#include "console/model/vga_palette.h"

#include <cstdint>
#include <gtest/gtest.h>

namespace {

// Packs an entry as 0xRRGGBB to compare it with one number: red 0xAA, green 0x55 and blue 0 give
// 0xAA5500.
std::uint32_t rgb(int index) {
    const console::Rgb& c = console::vga_palette()[index];
    return (std::uint32_t{c.red} << 16) | (std::uint32_t{c.green} << 8) | c.blue;
}

TEST(VgaPalette, KnownEntries) {
    struct Known {
        int index;
        std::uint32_t colour;
    };
    const Known known[] = {
        // the sixteen text colours, brown included
        {0, 0x000000},
        {1, 0x0000AA},
        {2, 0x00AA00},
        {3, 0x00AAAA},
        {4, 0xAA0000},
        {5, 0xAA00AA},
        {6, 0xAA5500},
        {7, 0xAAAAAA},
        {8, 0x555555},
        {9, 0x5555FF},
        {10, 0x55FF55},
        {11, 0x55FFFF},
        {12, 0xFF5555},
        {13, 0xFF55FF},
        {14, 0xFFFF55},
        {15, 0xFFFFFF},
        // the grey ramp
        {16, 0x000000},
        {17, 0x141414},
        {23, 0x616161},
        {24, 0x717171},
        {30, 0xE3E3E3},
        {31, 0xFFFFFF},
        // bright, full saturation: the six corners of the ring and a step between
        {32, 0x0000FF},
        {33, 0x4100FF},
        {34, 0x7D00FF},
        {35, 0xBE00FF},
        {36, 0xFF00FF},
        {40, 0xFF0000},
        {44, 0xFFFF00},
        {48, 0x00FF00},
        {52, 0x00FFFF},
        {55, 0x0041FF},
        // bright, half and low saturation
        {56, 0x7D7DFF},
        {57, 0x9E7DFF},
        {64, 0xFF7D7D},
        {80, 0xB6B6FF},
        {81, 0xC7B6FF},
        {88, 0xFFB6B6},
        {103, 0xB6C7FF},
        // dim rings
        {104, 0x000071},
        {105, 0x1C0071},
        {112, 0x710000},
        {128, 0x383871},
        {152, 0x515171},
        {176, 0x000041},
        {184, 0x410000},
        {200, 0x202041},
        {224, 0x2C2C41},
        {247, 0x2C3041},
        // the black tail
        {248, 0x000000},
        {251, 0x000000},
        {255, 0x000000},
    };
    for (const Known& k : known) {
        EXPECT_EQ(rgb(k.index), k.colour) << "entry " << k.index;
    }
}

TEST(VgaPalette, EachRingWalksTheCubeEdgesWithOneChannelMovingAtATime) {
    const console::DacPalette& dac = console::vga_dac_palette();
    // Nine rings of 24 entries start at 32, so the last one ends at 32 + 8 * 24 + 23 = 247, just
    // before the black tail.
    for (int ring = 0; ring < 9; ++ring) {
        for (int i = 0; i < 24; ++i) {
            const console::DacEntry& a = dac[32 + ring * 24 + i];
            // The remainder joins a ring's last entry to its first, so in ring 0 entry 55 is
            // compared with entry 32.
            const console::DacEntry& b = dac[32 + ring * 24 + (i + 1) % 24];
            // Each comparison adds 1 for a channel that differs. Two equal neighbours would give 0
            // and fail as well.
            const int moved = (a.red != b.red) + (a.green != b.green) + (a.blue != b.blue);
            EXPECT_EQ(moved, 1) << "ring " << ring << " step " << i;
        }
    }
}

TEST(VgaPalette, SixBitLevelsWidenToTheFullByteRange) {
    EXPECT_EQ(console::dac_to_8bit(0), 0);
    EXPECT_EQ(console::dac_to_8bit(0x15), 0x55);
    // Shifting left by two alone would give 0xA8 here and 252 for 63, so full brightness would
    // never be reached.
    EXPECT_EQ(console::dac_to_8bit(0x2A), 0xAA);
    EXPECT_EQ(console::dac_to_8bit(63), 255);
}

} // namespace
