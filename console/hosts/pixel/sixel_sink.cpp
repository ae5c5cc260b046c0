#include "console/hosts/pixel/sixel_sink.h"

#include "console/hosts/pixel/sixel_image.h"
#include "console/model/vga_palette.h"

namespace console {
namespace {

// Sixels at most this often: a terminal's cost goes with the number of drawings far more than
// with their size (xterm's CPU at 30 a second is twice what it is at 12).
constexpr auto sixel_interval = std::chrono::microseconds(1'000'000 / 12);

} // namespace

void SixelSink::forget() {
    shown_valid_ = false;
    cells_.forget();
}

Drawing SixelSink::draw(const GraphicsScreen& screen, const TerminalArea& area, double link_rate) {
    const bool pixels = area.pixel_width > 0 && area.pixel_height > 0;
    if (on_cells_ == pixels) {
        // From one to the other, nothing shown is built on.
        on_cells_ = !pixels;
        forget();
    }
    if (on_cells_) return cells_.draw(screen, area, link_rate);
    const GraphicsScreen* previous = shown_valid_ ? shown_.get() : nullptr;
    const std::string changes =
        sixel_changes(previous, screen, vga_palette(),
                      sixel_layout(area.columns, area.rows, area.pixel_width, area.pixel_height));
    if (previous && changes.empty()) return {};
    Drawing drawing{framed_picture(changes, !previous, colours_), true, sixel_interval};
    *shown_ = screen;
    shown_valid_ = true;
    return drawing;
}

} // namespace console
