#include "console/hosts/pixel/kitty_sink.h"

#include "console/hosts/pixel/kitty_image.h"
#include "console/model/vga_palette.h"

namespace console {
namespace {

// The cell's shape where the window's pixels are not known: twice as tall as wide. A known
// size has been checked to give at least a pixel a cell.
Box kitty_area(const TerminalArea& area) {
    if (area.pixel_width <= 0 || area.pixel_height <= 0)
        return kitty_cells(area.columns, area.rows, 1, 2);
    return kitty_cells(area.columns, area.rows, area.pixel_width / area.columns,
                       area.pixel_height / area.rows);
}

} // namespace

Drawing KittySink::draw(const GraphicsScreen& screen, const TerminalArea& area, double) {
    const GraphicsScreen* previous = shown_valid_ ? shown_.get() : nullptr;
    std::string changes;
    if (edits_ && previous) {
        changes = kitty_changes(*previous, screen, vga_palette());
    } else if (edits_) {
        changes = kitty_whole_picture(screen, vga_palette(), kitty_area(area));
    } else if (!previous || previous->pixels != screen.pixels) {
        // Sent whole each time: at a whole multiple of the screen, shown pixel for pixel.
        changes = kitty_whole_picture(
            screen, vga_palette(),
            kitty_placement(area.columns, area.rows, area.pixel_width, area.pixel_height));
    }
    if (previous && changes.empty()) return {};
    // Whole pictures are held to the picture budget; edits are small.
    Drawing drawing{framed_picture(changes, !previous, colours_), !edits_};
    *shown_ = screen;
    shown_valid_ = true;
    return drawing;
}

} // namespace console
