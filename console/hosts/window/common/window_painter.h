#pragma once

#include "console/hosts/window/common/canvas.h"
#include "console/hosts/window/common/damage_tracker.h"
#include "console/hosts/window/common/fps_overlay.h"
#include "console/model/box.h"
#include "console/model/screen_model.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace console {

// What a window shows of the screen model, whoever made the window: the picture (graphics
// pixels, or the text screen in its glyphs), letterboxed at 4:3, with only what changed drawn
// and sent, on the cheapest canvas the display offers for the window's size.
class WindowPainter {
  public:
    // A canvas of that kind for the window, or of the next kind the display offers; null
    // where it offers none.
    using CanvasMaker = std::function<std::unique_ptr<Canvas>(CanvasKind)>;

    // `last_resort` is the canvas a failing one gives way to, and that then stays.
    WindowPainter(CanvasMaker make, CanvasKind last_resort)
        : make_(std::move(make)), last_resort_(last_resort) {}

    // Starts on the cheapest canvas for a window of this size; false where none can draw there.
    bool start(int width, int height);
    void stop() { canvas_.reset(); }
    bool started() const { return canvas_ != nullptr; }

    // The window showed something else (an exposure, a new size, a change of state): what it
    // shows is sent again, or drawn again where the canvas keeps nothing.
    void window_changed();
    // Draws `screen` in a window of this size, with the frame rate over it where `fps` is
    // given; false where no canvas can draw there any more.
    bool paint(const ScreenModel& screen, int width, int height, FpsOverlay* fps);

    // Whether the display may have sent events not yet read.
    bool input_waiting() const { return canvas_ && canvas_->input_waiting(); }
    // Where the picture stands in the window.
    const Box& picture_area() const { return picture_; }

  private:
    // Fits the canvas to the window; false when no canvas can draw there.
    bool bind(int width, int height);
    // Replaces the canvas by the cheapest for a window of this size, where the display has it.
    void choose(int width, int height);
    // Replaces a canvas that cannot draw by the last resort.
    bool fall_back(int width, int height);
    bool lay_out();
    // The picture the window shows for the model; null where no canvas can show it.
    const std::uint8_t* picture_of(const ScreenModel& screen, int width, int height);
    void draw(const std::uint8_t* picture);

    CanvasMaker make_;
    CanvasKind last_resort_;
    bool fallen_back_ = false;
    std::unique_ptr<Canvas> canvas_;
    bool redraw_needed_ = true;  // every pixel drawn again, then sent
    bool resend_needed_ = false; // every pixel sent again as it is
    int surface_w_ = 0, surface_h_ = 0;
    Box picture_{};
    int source_w_ = 0, source_h_ = 0;
    std::vector<std::uint8_t> text_picture_; // the text screen as pixels, when in text mode
    DamageTracker damage_;
};

} // namespace console
