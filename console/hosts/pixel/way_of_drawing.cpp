#include "console/hosts/pixel/way_of_drawing.h"

namespace console {

WayOfDrawing way_of_drawing(const TerminalAnswers& answers, bool no_colour) {
    // A picture has no "no colour"; cells do.
    if (no_colour) return WayOfDrawing::cells;
    if (answers.kitty_graphics)
        return answers.kitty_frames ? WayOfDrawing::kitty_edits : WayOfDrawing::kitty_whole;
    return answers.sixel ? WayOfDrawing::sixel : WayOfDrawing::cells;
}

} // namespace console
