#pragma once

#include "console/hosts/window/pixel_scaler.h"
#include "console/model/letterbox.h"

#include <cstdint>
#include <memory>
#include <vector>

struct SDL_Window;

namespace console {

// The window's pixels in memory shared with the X server, shown with one request per area and
// no wait for the server: SDL's own window surface waits for a reply at every update, a second
// wake-up each presentation. Nor does it wait before writing the pixels again: every pixel
// written is sent again in the same presentation, so a server that reads late shows some of
// the next picture early and then all of it.
class X11Canvas {
  public:
    // A canvas for an SDL window on X11 with the shared-memory extension, or nullptr.
    static std::unique_ptr<X11Canvas> attach(SDL_Window* window);
    ~X11Canvas();
    X11Canvas(const X11Canvas&) = delete;
    X11Canvas& operator=(const X11Canvas&) = delete;

    // Pixels for a window of this size, all black when new; false when none can be had.
    bool fit(int width, int height, bool& renewed);
    std::uint8_t* pixels() const;
    int pitch() const;
    int width() const { return width_; }
    int height() const { return height_; }
    const PixelFormat& format() const { return format_; }
    // Sends these parts of the pixels to the window; does not wait.
    void show(const std::vector<Box>& boxes);
    // Whether the display has sent anything not yet read: without it, asking SDL for events
    // would find none.
    bool input_waiting() const;

  private:
    struct Parts;
    explicit X11Canvas(std::unique_ptr<Parts> parts);
    void release();

    std::unique_ptr<Parts> parts_;
    int width_ = 0, height_ = 0;
    PixelFormat format_;
};

} // namespace console
