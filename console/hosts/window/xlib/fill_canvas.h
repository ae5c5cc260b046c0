#pragma once

#include "console/hosts/window/common/canvas.h"
#include "console/hosts/window/common/fill_plan.h"
#include "console/hosts/window/common/pixel_scaler.h"
#include "console/hosts/window/xlib/x11_window.h"

#include <memory>
#include <vector>

namespace console {

// The window drawn by requests alone: what changed is filled, one rectangle of one colour per
// fill and each colour set once, where that costs the server less than sending the pixels;
// otherwise, and for a whole picture, the pixels are converted and sent in strips. Nothing
// window-sized is kept here nor shared with the server, and no request waits for it.
class FillCanvas : public Canvas {
  public:
    // A canvas for the window where the connection takes pixels as whole 16- or 32-bit words
    // in this machine's byte order, or nullptr.
    static std::unique_ptr<FillCanvas> attach(const X11Window& target);
    ~FillCanvas() override;

    CanvasKind kind() const override { return CanvasKind::fills; }
    bool fit(int width, int height, bool& renewed) override;
    bool lay_out(int source_width, int source_height, const Box& box) override;
    void update(const std::uint8_t* picture, const DamageTracker& damage, Refresh refresh) override;
    // An exposure costs as much as a whole picture drawn anew: nothing is kept to resend.
    bool keeps_pixels() const override { return false; }
    bool input_waiting() const override;

  private:
    FillCanvas(const X11Window& target, GC gc, const PixelFormat& pixels, XImage* image)
        : target_(target), gc_(gc), pixel_format_(pixels), image_(image) {}
    void fill(const FillPlan& plan);
    // Converts and sends the window pixels of `box`, in strips.
    void send(const std::uint8_t* picture, const Box& box);
    void fill_bars();

    X11Window target_;
    GC gc_;
    PixelFormat pixel_format_;
    XImage* image_; // the layout of the pixels sent, pointed at each strip in turn
    int width_ = 0, height_ = 0;
    Box box_{};
    PixelScaler scaler_;
    FillPlan plan_;
    std::vector<XRectangle> rectangles_;
    std::vector<std::uint8_t> strip_;
};

} // namespace console
