#pragma once

#include "console/terminal/terminal_replies.h"

#include <cstdint>

// How the graphics screen is drawn on a terminal, chosen once from its answers at start: real
// pixels (kitty images, sixels) are never known from the environment alone.
namespace console {

enum class WayOfDrawing : std::uint8_t {
    cells,       // braille, half blocks or ASCII
    kitty_edits, // one kitty image, edited in place where pixels changed
    kitty_whole, // the whole kitty image again for every drawing, as fast as the link takes it
    sixel,       // sixel images of what changed
};

// Kitty images first, where the terminal applies edits to them; whole kitty images where it
// takes images but no edits of them, even where it has sixels too: such a terminal keeps each
// picture whole, and cannot be trusted with the partial updates sixels are drawn with (small
// sixels over part of an earlier one tear at cell rows, with a band of its own background
// around them). Then sixels; cells otherwise, and always under NO_COLOR.
WayOfDrawing way_of_drawing(const TerminalAnswers& answers, bool no_colour);

constexpr bool draws_kitty_images(WayOfDrawing way) {
    return way == WayOfDrawing::kitty_edits || way == WayOfDrawing::kitty_whole;
}

} // namespace console
