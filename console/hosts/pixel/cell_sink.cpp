#include "console/hosts/pixel/cell_sink.h"

#include "console/model/vga_palette.h"
#include "console/terminal/cell_encoder.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace console {
namespace {

// A drawing should be on its way no longer than this, so that a key never waits long for the
// terminal to take what was sent before the end; a changed cell costs some 25 bytes at most.
constexpr double drawing_seconds = 0.05;
constexpr double bytes_per_cell = 25;

int cells_per_drawing(double link_rate) {
    return std::max(static_cast<int>(link_rate * drawing_seconds / bytes_per_cell), 8);
}

} // namespace

CellSink::CellSink(const TerminalCapabilities& terminal)
    : presenter_(style_for(terminal), terminal.colours, vga_palette(), terminal.no_colour),
      characters_(terminal.codeset) {}

Drawing CellSink::draw(const GraphicsScreen& screen, const TerminalArea& area, double link_rate) {
    const std::pair size{shown_.columns, shown_.rows};
    presenter_.render(screen, area.columns, area.rows, rendered_ ? &*rendered_ : nullptr, shown_,
                      unsent_);
    rendered_ = screen.mark();
    if (!shown_valid_) unsent_.assign(unsent_.size(), true);
    // On a slow link a drawing is cut short, the other cells left marked for later ones, so
    // that what is on its way never keeps a key waiting long. A whole drawing (the first, one
    // after a resize or `forget()`) goes whole.
    const bool in_parts =
        link_rate > 0 && shown_valid_ && size == std::pair{shown_.columns, shown_.rows};
    const int most = in_parts ? cells_per_drawing(link_rate) : std::numeric_limits<int>::max();
    shown_valid_ = true;
    return {encode_unsent(shown_, unsent_, most, characters_)};
}

} // namespace console
