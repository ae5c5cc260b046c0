#pragma once

#include "console/hosts/pixel/cell_sink.h"
#include "console/hosts/pixel/picture_sink.h"

#include <memory>

namespace console {

// The graphics screen as sixel images of what changed. Sixels need the window's pixel size:
// while it is not known, the picture is drawn in cells.
class SixelSink : public PictureSink {
  public:
    explicit SixelSink(const TerminalCapabilities& terminal)
        : colours_(terminal.colours), cells_(terminal) {}

    Drawing draw(const GraphicsScreen& screen, const TerminalArea& area, double link_rate) override;
    bool shows() const override { return on_cells_ ? cells_.shows() : shown_valid_; }
    void forget() override;
    // Cells stand in while the terminal's pixels are not known.
    WayOfDrawing way() const override {
        return on_cells_ ? WayOfDrawing::cells : WayOfDrawing::sixel;
    }

  private:
    ColourDepth colours_;
    CellSink cells_;
    bool on_cells_ = false; // the last drawing was in cells
    std::unique_ptr<GraphicsScreen> shown_ = std::make_unique<GraphicsScreen>();
    bool shown_valid_ = false; // the terminal shows `shown_` in sixels
};

} // namespace console
