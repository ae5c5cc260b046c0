#include "console/hosts/window/xlib/fill_canvas.h"

#include "console/model/vga_palette.h"

#include <X11/Xutil.h>
#include <algorithm>

namespace console {
namespace {

// Pixels converted at a time: the strip a whole picture is sent in.
constexpr int strip_pixels = 16384;

XRectangle rectangle_of(const Box& box) {
    return {static_cast<short>(box.x), static_cast<short>(box.y),
            static_cast<unsigned short>(box.width), static_cast<unsigned short>(box.height)};
}

bool lsb_first() {
    const std::uint16_t one = 1;
    return *reinterpret_cast<const std::uint8_t*>(&one) == 1;
}

} // namespace

std::unique_ptr<FillCanvas> FillCanvas::attach(const X11Window& target) {
    // The layout of the pixels sent, as the connection wants them for the window's depth.
    XImage* probe = XCreateImage(target.display, target.visual, static_cast<unsigned>(target.depth),
                                 ZPixmap, 0, nullptr, 1, 1, 32, 0);
    if (!probe) return nullptr;
    const PixelFormat pixels = format_of_masks(probe->bits_per_pixel, probe->red_mask,
                                               probe->green_mask, probe->blue_mask);
    // Pixels of a byte, which index a colour map, have no byte order.
    const bool bytes = probe->bits_per_pixel == 8 && target.palette_pixels;
    const bool words = (probe->bits_per_pixel == 32 || probe->bits_per_pixel == 16) &&
                       (probe->byte_order == LSBFirst) == lsb_first();
    if (!words && !bytes) {
        XDestroyImage(probe);
        return nullptr;
    }
    XGCValues values{};
    values.graphics_exposures = False;
    GC gc = XCreateGC(target.display, target.window, GCGraphicsExposures, &values);
    return std::unique_ptr<FillCanvas>(new FillCanvas(target, gc, pixels, probe));
}

FillCanvas::~FillCanvas() {
    image_->data = nullptr; // the strip is not Xlib's to free
    XDestroyImage(image_);
    XFreeGC(target_.display, gc_);
    XFlush(target_.display);
}

bool FillCanvas::fit(int width, int height, bool& renewed) {
    renewed = width != width_ || height != height_;
    width_ = width;
    height_ = height;
    return width > 0 && height > 0;
}

bool FillCanvas::lay_out(int source_width, int source_height, const Box& box) {
    box_ = box;
    const auto& indexed = target_.palette_pixels;
    scaler_.lay_out(source_width, source_height, box, pixel_format_, vga_palette(),
                    indexed ? &*indexed : nullptr);
    return true;
}

bool FillCanvas::input_waiting() const {
    // Also counts what the connection has read but not yet handed to Xlib; one read at most.
    return XEventsQueued(target_.display, QueuedAfterReading) > 0;
}

void FillCanvas::update(const std::uint8_t* picture, const DamageTracker& damage, Refresh refresh) {
    if (refresh != Refresh::changes) {
        fill_bars();
        send(picture, box_);
    } else {
        plan_changes(scaler_, picture, damage, plan_);
        for (const Box& box : plan_.boxes)
            send(picture, box);
        fill(plan_);
        for (const Box& row : plan_.rows)
            send(picture, row);
    }
    send_requests(target_.display);
}

void FillCanvas::fill(const FillPlan& plan) {
    const auto& fills = plan.fills;
    for (std::size_t first = 0; first < fills.size();) {
        std::size_t end = first;
        rectangles_.clear();
        for (; end < fills.size() && fills[end].pixel == fills[first].pixel; ++end)
            rectangles_.push_back(rectangle_of(fills[end].box));
        XSetForeground(target_.display, gc_, fills[first].pixel);
        XFillRectangles(target_.display, target_.window, gc_, rectangles_.data(),
                        static_cast<int>(rectangles_.size()));
        first = end;
    }
}

void FillCanvas::send(const std::uint8_t* picture, const Box& box) {
    if (box.width <= 0 || box.height <= 0) return;
    const int bytes = pixel_format_.bytes_per_pixel;
    const int strip_rows = std::max(1, strip_pixels / box.width);
    const int pitch = box.width * bytes;
    strip_.resize(static_cast<std::size_t>(pitch) *
                  static_cast<std::size_t>(std::min(strip_rows, box.height)));
    for (int top = box.y; top < box.y + box.height; top += strip_rows) {
        const Box strip{box.x, top, box.width, std::min(strip_rows, box.y + box.height - top)};
        scaler_.convert_box(picture, strip, strip_.data(), pitch);
        // One image description serves every strip: Xlib reads only its size and layout, and
        // making one per row cost more than converting the row.
        image_->width = strip.width;
        image_->height = strip.height;
        image_->bytes_per_line = pitch;
        image_->bitmap_pad = 8 * bytes;
        image_->data = reinterpret_cast<char*>(strip_.data());
        // Copied into the connection before the call returns, so the strip is free again.
        XPutImage(target_.display, target_.window, gc_, image_, 0, 0, strip.x, strip.y,
                  static_cast<unsigned>(strip.width), static_cast<unsigned>(strip.height));
    }
}

void FillCanvas::fill_bars() {
    const int right = box_.x + box_.width, bottom = box_.y + box_.height;
    const auto u = [](int value) { return static_cast<unsigned short>(std::max(0, value)); };
    XRectangle bars[] = {
        {0, 0, u(width_), u(box_.y)},
        {0, static_cast<short>(bottom), u(width_), u(height_ - bottom)},
        {0, static_cast<short>(box_.y), u(box_.x), u(box_.height)},
        {static_cast<short>(right), static_cast<short>(box_.y), u(width_ - right), u(box_.height)},
    };
    // Palette entry 0 is black; so is pixel 0 of every true-colour visual.
    XSetForeground(target_.display, gc_, target_.palette_pixels ? (*target_.palette_pixels)[0] : 0);
    XFillRectangles(target_.display, target_.window, gc_, bars, 4);
}

} // namespace console
