#pragma once

#include "console/model/vga_palette.h"

#include <cstdint>

// For terminals with only the 16 basic colours (the Linux console, 8- and 16-colour terminals):
// each colour shown as the basic one nearest to it as the eye sees it.
namespace console {

// The basic colour (ANSI order: 0 black, 1 red, 2 green, 3 yellow, 4 blue, 5 magenta, 6 cyan,
// 7 white, 8 to 15 their bright forms) nearest to `colour`.
int nearest_basic_colour(Rgb colour);

// The same among the eight that the Linux console shows as backgrounds (0 to 7).
int nearest_basic_background(Rgb colour);

// A text-mode colour number (VGA order: 1 blue, 4 red) as the ANSI basic colour it is. Here
// rather than beside the colour matching, so that a program showing only text colours links
// none of that, nor the maths library it needs.
constexpr int ansi_of_text_colour(int vga) {
    // Swapping the red and blue bits turns one order into the other, both ways.
    constexpr int swapped[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    return (vga & 8) | swapped[vga & 7];
}

} // namespace console
