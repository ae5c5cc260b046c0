#include "console/terminal/basic_colours.h"

#include <gtest/gtest.h>

namespace {

using namespace console;

TEST(BasicColours, TheSixteenTextColoursAreThemselvesInAnsiOrder) {
    // VGA order 0..15 as ANSI: blue and red, cyan and brown swap places.
    const int ansi[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
    for (int vga = 0; vga < 16; ++vga) {
        EXPECT_EQ(ansi_of_text_colour(vga), ansi[vga]) << vga;
        EXPECT_EQ(nearest_basic_colour(vga_palette()[static_cast<std::size_t>(vga)]), ansi[vga])
            << vga;
    }
}

TEST(BasicColours, PaletteColoursGoToTheNearestAsSeenAndBackgroundsToTheDarkEight) {
    struct Case {
        int index;      // into the VGA palette
        int foreground; // ANSI
        int background;
    };
    for (const Case& c : {
             Case{8, 8, 7},   // dark grey: light grey is nearer than black or brown
             Case{12, 9, 1},  // light red on the dark red
             Case{15, 15, 7}, // white
             Case{19, 0, 0},  // the grey ramp: darkest greys are black
             Case{24, 8, 7},  //   then dark grey
             Case{30, 15, 7}, //   and near the top white
             Case{32, 4, 4},  // pure blue
             Case{40, 1, 1},  // pure red
             Case{48, 10, 2}, // pure green reads as the bright one
             Case{36, 13, 5}, // magenta
             Case{88, 7, 7},  // pale pink: a light grey
             Case{176, 0, 0}, // the darkest blues of the last rows: black
             Case{248, 0, 0}, // the black entries at the end
         }) {
        const Rgb colour = vga_palette()[static_cast<std::size_t>(c.index)];
        EXPECT_EQ(nearest_basic_colour(colour), c.foreground) << c.index;
        EXPECT_EQ(nearest_basic_background(colour), c.background) << c.index;
    }
}

} // namespace
