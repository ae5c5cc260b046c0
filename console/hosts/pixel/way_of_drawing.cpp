#include "console/hosts/pixel/way_of_drawing.h"

#include "console/terminal/capabilities.h"

namespace console {

WayOfDrawing way_of_drawing(const TerminalAnswers& answers, bool no_colour) {
    switch (pixel_protocol_of(answers, no_colour)) {
    case PixelProtocol::kitty:
        return answers.kitty_frames ? WayOfDrawing::kitty_edits : WayOfDrawing::kitty_whole;
    case PixelProtocol::sixel:
        return WayOfDrawing::sixel;
    case PixelProtocol::none:
        break;
    }
    return WayOfDrawing::cells;
}

} // namespace console
