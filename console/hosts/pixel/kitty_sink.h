#pragma once

#include "console/hosts/pixel/picture_sink.h"

#include <memory>

namespace console {

// The graphics screen as one kitty image: edited in place where pixels changed, or sent whole
// again for a terminal that takes no edits.
class KittySink : public PictureSink {
  public:
    KittySink(bool edits, ColourDepth colours) : edits_(edits), colours_(colours) {}

    Drawing draw(const GraphicsScreen& screen, const TerminalArea& area, double link_rate) override;
    bool shows() const override { return shown_valid_; }
    void forget() override { shown_valid_ = false; }
    WayOfDrawing way() const override {
        return edits_ ? WayOfDrawing::kitty_edits : WayOfDrawing::kitty_whole;
    }

  private:
    bool edits_;
    ColourDepth colours_;
    std::unique_ptr<GraphicsScreen> shown_ = std::make_unique<GraphicsScreen>();
    bool shown_valid_ = false; // the terminal shows `shown_`
};

} // namespace console
