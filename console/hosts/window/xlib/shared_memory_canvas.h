#pragma once

#include "console/hosts/window/common/canvas.h"
#include "console/hosts/window/common/pixel_scaler.h"
#include "console/hosts/window/xlib/x11_window.h"

#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <memory>
#include <vector>

namespace console {

// The window's pixels in memory shared with the X server, converted here and shown with one
// request per area and no wait for the server: SDL's own window surface waits for a reply at
// every update, a second wake-up each presentation. Nor does it wait before writing the
// pixels again: every pixel written is sent again in the same presentation, so a server that
// reads late shows some of the next picture early and then all of it. For servers without
// the rendering extension; it keeps a window-sized buffer.
class SharedMemoryCanvas : public Canvas {
  public:
    // A canvas for the window on a server with the shared-memory extension, or nullptr.
    static std::unique_ptr<SharedMemoryCanvas> attach(const X11Window& target);
    ~SharedMemoryCanvas() override;

    CanvasKind kind() const override { return CanvasKind::shared_memory; }
    bool fit(int width, int height, bool& renewed) override;
    bool lay_out(int source_width, int source_height, const Box& box) override;
    void update(const std::uint8_t* picture, const DamageTracker& damage, Refresh refresh) override;
    bool keeps_pixels() const override { return true; }
    bool input_waiting() const override;

  private:
    SharedMemoryCanvas(const X11Window& target, GC gc) : target_(target), gc_(gc) {}
    void release();
    void send(const Box& box);

    X11Window target_;
    GC gc_;
    XImage* image_ = nullptr;
    XShmSegmentInfo segment_{};
    int width_ = 0, height_ = 0;
    PixelFormat format_;
    PixelScaler scaler_;
};

} // namespace console
