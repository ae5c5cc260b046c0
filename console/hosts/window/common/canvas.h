#pragma once

#include "console/hosts/window/common/damage_tracker.h"
#include "console/model/box.h"

#include <cstdint>

namespace console {

// How much of the window an update brings up to date: what changed; what changed and then
// every pixel sent again as it is; or every pixel drawn anew (the damage then covers all).
enum class Refresh { changes, resend, redraw };

// The kinds of canvas, the cheapest first where the display offers it.
enum class CanvasKind { fills, render, shared_memory, sdl_surface };

// Where a window's pixels are made and how they reach the display: the picture, scaled into a
// box of the window with the rest black. One kind is chosen when the window opens.
class Canvas {
  public:
    Canvas() = default;
    virtual ~Canvas() = default;
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    virtual CanvasKind kind() const = 0;
    // Fits the canvas to the window's size in pixels. `renewed` when what it showed is gone:
    // the picture is laid out and drawn again in full. False when it cannot draw at all.
    virtual bool fit(int width, int height, bool& renewed) = 0;
    // A picture of source_width x source_height palette indices, shown in `box` of the window;
    // false when the canvas cannot show it.
    virtual bool lay_out(int source_width, int source_height, const Box& box) = 0;
    // Brings the window up to `picture`: what `damage` took as changed is drawn and sent, and
    // more as `refresh` says. Does not wait for the display.
    virtual void update(const std::uint8_t* picture, const DamageTracker& damage,
                        Refresh refresh) = 0;
    // Whether the window's pixels are kept where the display can send them again, so that an
    // exposure needs only a resend rather than drawing everything anew.
    virtual bool keeps_pixels() const = 0;
    // Whether the display may have sent events not yet read; false means asking for them would
    // find none.
    virtual bool input_waiting() const = 0;
};

} // namespace console
