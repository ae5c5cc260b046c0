#pragma once

#include "console/hosts/pixel/way_of_drawing.h"
#include "console/hosts/pixel/zlib_on_demand.h"
#include "console/model/screen_model.h"
#include "console/terminal/capabilities.h"

#include <chrono>
#include <memory>
#include <string>

namespace console {

// The terminal's size, checked where it came in: cells, and pixels (0 when not known).
struct TerminalArea {
    int columns = 0;
    int rows = 0;
    int pixel_width = 0;
    int pixel_height = 0;
};

// What one drawing writes. A picture also holds output back, by its bytes against the picture
// budget and for at least `at_least`: terminals draw pixels far slower than they read text.
struct Drawing {
    std::string bytes;
    bool picture = false;
    std::chrono::steady_clock::duration at_least{};
};

// One way of drawing the graphics screen on a terminal, and what the terminal shows of it.
class PictureSink {
  public:
    virtual ~PictureSink() = default;
    // The bytes that take the terminal from what it shows to `screen`; `link_rate` is the bytes
    // a second it takes, 0 when not known.
    virtual Drawing draw(const GraphicsScreen& screen, const TerminalArea& area,
                         double link_rate) = 0;
    // Whether the terminal shows a drawing of this sink that the next one may build on.
    virtual bool shows() const = 0;
    // It no longer does (a resize, a suspend, the screen left): the next drawing is whole.
    virtual void forget() = 0;
    // How it draws: what was asked for, or what stands in where that cannot be drawn.
    virtual WayOfDrawing way() const = 0;
};

// The sink for `way`, for a terminal of `terminal`'s colours and characters; where `way` cannot
// be drawn here, a sink of cells, which says so. Kitty images go compressed: `can_compress` is
// asked only for them, since it loads zlib.
std::unique_ptr<PictureSink> make_picture_sink(WayOfDrawing way,
                                               const TerminalCapabilities& terminal,
                                               bool (*can_compress)() = zlib_available);

// A picture's changes, synchronized; a whole one on a cleared screen, black whatever the
// terminal's own background.
std::string framed_picture(const std::string& changes, bool whole, ColourDepth colours);

} // namespace console
