/*
 * Picks the sink that draws the screen, with character cells as the fallback, and wraps a
 * drawing's bytes in one synchronized update.
 */
#include "console/hosts/pixel/picture_sink.h"

#include "console/hosts/pixel/cell_sink.h"
#include "console/hosts/pixel/kitty_sink.h"
#include "console/hosts/pixel/sixel_sink.h"
#include "console/terminal/sequences.h"

namespace console {

std::unique_ptr<PictureSink>
make_picture_sink(WayOfDrawing way, const TerminalCapabilities& terminal, bool (*can_compress)()) {
    switch (way) {
    case WayOfDrawing::kitty_edits:
    case WayOfDrawing::kitty_whole:
        // Without zlib (which the package depends on) cells stand in.
        if (!can_compress()) break;
        return std::make_unique<KittySink>(way == WayOfDrawing::kitty_edits, terminal.colours);
    case WayOfDrawing::sixel:
        return std::make_unique<SixelSink>(terminal);
    case WayOfDrawing::cells:
        break;
    }
    // Both breaks above land here, so a kitty request without compression still gets a working
    // sink.
    return std::make_unique<CellSink>(terminal);
}

std::string framed_picture(const std::string& changes, bool whole, ColourDepth colours) {
    // Edits build on what is already shown, so nothing is erased before them.
    if (!whole) return framed(synchronized_update, {changes});
    const std::string_view black =
        colours == ColourDepth::basic16 ? "\x1b[0;40m" : "\x1b[0;48;5;16m";
    // The background is set before the erase, because erased cells take the current background
    // colour.
    return framed(synchronized_update, {black, erase_screen, changes});
}

} // namespace console
