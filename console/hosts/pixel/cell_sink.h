#pragma once

#include "console/hosts/pixel/picture_sink.h"
#include "console/hosts/pixel/pixel_presenter.h"
#include "console/terminal/cell_grid.h"
#include "console/terminal/terminal_characters.h"

#include <optional>

namespace console {

// The graphics screen in character cells, written where they differ from what is shown.
class CellSink : public PictureSink {
  public:
    explicit CellSink(const TerminalCapabilities& terminal);

    Drawing draw(const GraphicsScreen& screen, const TerminalArea& area, double link_rate) override;
    bool shows() const override { return shown_valid_; }
    void forget() override { shown_valid_ = false; }
    WayOfDrawing way() const override { return WayOfDrawing::cells; }

  private:
    PixelPresenter presenter_;
    TerminalCharacters characters_; // how the cells' characters are written in its set
    // The cells last rendered, which the terminal shows but for those `unsent_` marks: on a slow
    // link they go in parts.
    CellGrid shown_;
    CellMarks unsent_;
    bool shown_valid_ = false; // the terminal shows `shown_` as `unsent_` says
    // The mark of the screen `shown_` was rendered from, to render only what was written since;
    // a resize or a suspend does not change which cells it gives.
    std::optional<GraphicsScreen::Mark> rendered_;
};

} // namespace console
