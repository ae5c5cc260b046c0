#include "console/hosts/pixel/cell_sink.h"

#include "console/model/vga_palette.h"
#include "console/terminal/cell_encoder.h"

#include <algorithm>

namespace console {
namespace {

// A drawing should be on its way no longer than this, so that a key never waits long for the
// terminal to take what was sent before the end; a changed cell costs some 25 bytes at most.
constexpr double drawing_seconds = 0.05;
constexpr double bytes_per_cell = 25;

// Keeps `next` to at most `most` cells that differ from `shown`, in reading order, the others
// put back as shown; whether any were.
bool keep_to(const CellGrid& shown, CellGrid& next, int most) {
    if (shown.columns != next.columns || shown.rows != next.rows) return false;
    bool cut = false;
    for (std::size_t i = 0; i < next.cells.size(); ++i) {
        if (next.cells[i] == shown.cells[i]) continue;
        if (most > 0) {
            --most;
        } else {
            next.cells[i] = shown.cells[i];
            cut = true;
        }
    }
    return cut;
}

} // namespace

CellSink::CellSink(const TerminalCapabilities& terminal)
    : presenter_(style_for(terminal), terminal.colours, vga_palette(), terminal.no_colour),
      characters_(terminal.codeset) {}

Drawing CellSink::draw(const GraphicsScreen& screen, const TerminalArea& area, double link_rate) {
    const PixelPresenter::Previous previous{rendered_, shown_};
    presenter_.render(screen, area.columns, area.rows, rendered_valid_ ? &previous : nullptr,
                      next_);
    // On a slow link a drawing is cut short, the rest left for later ones, so that what is on
    // its way never keeps a key waiting long. Cells left as they were are not what the screen
    // shows, so the next drawing renders every cell afresh.
    const int most = static_cast<int>(link_rate * drawing_seconds / bytes_per_cell);
    const bool whole =
        link_rate <= 0 || !shown_valid_ || !keep_to(shown_, next_, std::max(most, 8));
    Drawing drawing{encode_changes(shown_valid_ ? &shown_ : nullptr, next_, characters_)};
    std::swap(shown_, next_);
    shown_valid_ = true;
    rendered_ = screen.mark();
    rendered_valid_ = whole;
    return drawing;
}

} // namespace console
