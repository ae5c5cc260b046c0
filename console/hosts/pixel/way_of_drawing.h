#pragma once

#include "console/terminal/terminal_replies.h"

#include <cstdint>

// How the graphics screen is drawn on a terminal, chosen once from its answers at start.
namespace console {

enum class WayOfDrawing : std::uint8_t {
    cells,       // braille, half blocks or ASCII
    kitty_edits, // one kitty image, edited in place where pixels changed
    kitty_whole, // the whole kitty image again for every drawing, as fast as the link takes it
    sixel,       // sixel images of what changed
};

// Kitty images first, where the terminal applies edits to them; then sixels; then whole kitty
// images for a terminal that takes no edits; cells otherwise, and always under NO_COLOR.
// Sixels need the window's pixel size (`pixels_known`: the kernel or the answers tell it).
WayOfDrawing way_of_drawing(const TerminalAnswers& answers, bool no_colour, bool pixels_known);

} // namespace console
