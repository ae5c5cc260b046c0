#pragma once

#include "console/hosts/window/common/canvas.h"
#include "console/hosts/window/common/pixel_scaler.h"
#include "console/hosts/window/common/stage_axis.h"
#include "console/hosts/window/xlib/x11_window.h"

#include <X11/extensions/XShm.h>
#include <X11/extensions/Xrender.h>
#include <memory>
#include <vector>

namespace console {

// The window drawn by the X server's rendering extension from a copy of the picture (see
// StageAxis), in memory shared with the server where it is small enough: only changed pixels
// are converted here, and the server scales them into the window with one request per changed
// area, so nothing here is window-sized. No request waits for the server.
class RenderCanvas : public Canvas {
  public:
    // A canvas for the window on a server with the rendering extension, or nullptr.
    static std::unique_ptr<RenderCanvas> attach(const X11Window& target);
    ~RenderCanvas() override;

    CanvasKind kind() const override { return CanvasKind::render; }
    bool fit(int width, int height, bool& renewed) override;
    bool lay_out(int source_width, int source_height, const Box& box) override;
    void update(const std::uint8_t* picture, const DamageTracker& damage, Refresh refresh) override;
    bool keeps_pixels() const override { return true; }
    bool input_waiting() const override;

  private:
    RenderCanvas(const X11Window& target, XRenderPictFormat* format, const PixelFormat& pixels);
    void release_stage();
    bool make_stage(int width, int height);
    // Makes the copy in memory shared with the server where it is small enough and the server
    // offers shared pixmaps: no requests to fill it.
    bool share_stage(int width, int height);
    // Converts and sends the copy's pixels of `box` (the copy's coordinates), in strips.
    void upload(const std::uint8_t* picture, const Box& box);
    Box window_box(const Box& stage_box) const;
    void fill_bars();
    // Draws the window pixels of `box` from the copy.
    void composite(const Box& box);

    X11Window target_;
    XRenderPictFormat* format_;
    PixelFormat pixel_format_;
    Picture window_picture_ = 0;
    Pixmap stage_ = 0;
    Picture stage_picture_ = 0;
    GC stage_gc_ = nullptr;
    XShmSegmentInfo segment_{};
    std::uint8_t* shared_ = nullptr; // the copy's pixels, when shared
    int width_ = 0, height_ = 0;
    Box box_;
    StageAxis columns_{0, 1}, rows_{0, 1};
    PixelScaler scaler_; // into the copy
    std::vector<std::uint32_t> strip_;
};

} // namespace console
