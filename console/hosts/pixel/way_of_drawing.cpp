/*
 * Splits the kitty protocol by what else the terminal answered; the other protocols map straight
 * to one way.
 */
#include "console/hosts/pixel/way_of_drawing.h"

#include "console/terminal/capabilities.h"

namespace console {

WayOfDrawing way_of_drawing(const TerminalAnswers& answers, bool no_colour, bool pixels_known) {
    switch (pixel_protocol_of(answers, no_colour)) {
    case PixelProtocol::kitty:
        if (answers.kitty_frames) return WayOfDrawing::kitty_edits;
        // Without frames, a terminal that also answered sixel gets whole kitty images only while
        // pixels_known is false.
        return answers.sixel && pixels_known ? WayOfDrawing::sixel : WayOfDrawing::kitty_whole;
    case PixelProtocol::sixel:
        return WayOfDrawing::sixel;
    case PixelProtocol::none:
        break;
    }
    return WayOfDrawing::cells;
}

} // namespace console
