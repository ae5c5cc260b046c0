#include "console/hosts/window/xlib/render_canvas.h"

#include "console/hosts/window/xlib/x11_errors.h"
#include "console/model/vga_palette.h"

#include <X11/Xutil.h>
#include <algorithm>
#include <sys/ipc.h>
#include <sys/shm.h>

namespace console {
namespace {

// Pixels converted at a time: the strip a whole redraw is sent in.
constexpr std::size_t strip_pixels = 16384;
// The largest copy kept in memory shared with the server (320 x 2160 at 4K is 0.7 million):
// written here and read by the server with no request. Larger copies are sent in requests,
// which at 4K cost the server more and wake the program twice a presentation.
constexpr long shared_stage_pixels = 1 << 20;

// 1 / scale in 16.16 fixed point, rounded: off by at most 2^-17 of a picture pixel per window
// pixel.
XFixed inverse(int scale) {
    return static_cast<XFixed>((65536 + scale / 2) / scale);
}

} // namespace

std::unique_ptr<RenderCanvas> RenderCanvas::attach(const X11Window& target) {
    int event_base = 0, error_base = 0;
    if (!XRenderQueryExtension(target.display, &event_base, &error_base)) return nullptr;
    XRenderPictFormat* format = XRenderFindVisualFormat(target.display, target.visual);
    if (!format) return nullptr;
    // The layout of the pixels sent, as the connection wants them for the window's depth.
    XImage* probe = XCreateImage(target.display, target.visual, static_cast<unsigned>(target.depth),
                                 ZPixmap, 0, nullptr, 1, 1, 32, 0);
    if (!probe) return nullptr;
    const PixelFormat pixels = format_of_masks(probe->bits_per_pixel, probe->red_mask,
                                               probe->green_mask, probe->blue_mask);
    const bool whole_words = probe->bits_per_pixel == 32 && probe->byte_order == LSBFirst;
    XDestroyImage(probe);
    if (!whole_words) return nullptr;
    return std::unique_ptr<RenderCanvas>(new RenderCanvas(target, format, pixels));
}

RenderCanvas::RenderCanvas(const X11Window& target, XRenderPictFormat* format,
                           const PixelFormat& pixels)
    : target_(target), format_(format), pixel_format_(pixels) {
    window_picture_ = XRenderCreatePicture(target.display, target.window, format, 0, nullptr);
    // Drawing on a window its owner destroyed fails on this picture, not on the window.
    watch_window_stand_in(static_cast<std::uint32_t>(window_picture_));
}

RenderCanvas::~RenderCanvas() {
    release_stage();
    XRenderFreePicture(target_.display, window_picture_);
    XFlush(target_.display);
}

void RenderCanvas::release_stage() {
    if (stage_) {
        XRenderFreePicture(target_.display, stage_picture_);
        XFreeGC(target_.display, stage_gc_);
        XFreePixmap(target_.display, stage_);
        stage_ = 0;
    }
    if (shared_) {
        // No wait: the server keeps its attachment until it handles the detach.
        XShmDetach(target_.display, &segment_);
        shmdt(segment_.shmaddr);
        shared_ = nullptr;
    }
}

bool RenderCanvas::share_stage(int width, int height) {
    int major = 0, minor = 0;
    Bool pixmaps = False;
    // Asked whether the extension is there first: the other calls tell a missing one on
    // standard error in Xlib's words.
    if (static_cast<long>(width) * height > shared_stage_pixels ||
        !XShmQueryExtension(target_.display) ||
        !XShmQueryVersion(target_.display, &major, &minor, &pixmaps) || !pixmaps ||
        XShmPixmapFormat(target_.display) != ZPixmap) {
        return false;
    }
    const auto bytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    segment_.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (segment_.shmid < 0) return false;
    void* memory = shmat(segment_.shmid, nullptr, 0);
    // Gone once both sides let go of it, however the program ends.
    shmctl(segment_.shmid, IPC_RMID, nullptr);
    if (memory == reinterpret_cast<void*>(-1)) return false;
    segment_.shmaddr = static_cast<char*>(memory);
    segment_.readOnly = False; // the server will not write it, but asks for the right to
    shared_ = static_cast<std::uint8_t*>(memory);
    XShmAttach(target_.display, &segment_);
    stage_ = XShmCreatePixmap(target_.display, target_.window, segment_.shmaddr, &segment_,
                              static_cast<unsigned>(width), static_cast<unsigned>(height),
                              static_cast<unsigned>(target_.depth));
    return true;
}

bool RenderCanvas::fit(int width, int height, bool& renewed) {
    renewed = width != width_ || height != height_;
    width_ = width;
    height_ = height;
    return width > 0 && height > 0;
}

bool RenderCanvas::make_stage(int width, int height) {
    Display* display = target_.display;
    // A large copy may be more than the server will give: asked once, with a wait.
    return x11_requests_succeed(display, [&] {
        if (!share_stage(width, height)) {
            stage_ =
                XCreatePixmap(display, target_.window, static_cast<unsigned>(width),
                              static_cast<unsigned>(height), static_cast<unsigned>(target_.depth));
        }
        XGCValues values{};
        values.graphics_exposures = False;
        stage_gc_ = XCreateGC(display, stage_, GCGraphicsExposures, &values);
        stage_picture_ = XRenderCreatePicture(display, stage_, format_, 0, nullptr);
        XTransform scale{};
        scale.matrix[0][0] = inverse(columns_.scale);
        scale.matrix[1][1] = inverse(rows_.scale);
        scale.matrix[2][2] = XDoubleToFixed(1);
        XRenderSetPictureTransform(display, stage_picture_, &scale);
        XRenderSetPictureFilter(display, stage_picture_, FilterNearest, nullptr, 0);
        return true;
    });
}

bool RenderCanvas::lay_out(int source_width, int source_height, const Box& box) {
    box_ = box;
    const StageAxis columns = stage_axis(source_width, box.width);
    const StageAxis rows = stage_axis(source_height, box.height);
    if (!stage_ || !(columns == columns_) || !(rows == rows_)) {
        release_stage();
        columns_ = columns;
        rows_ = rows;
        if (columns.size <= 0 || rows.size <= 0 || !make_stage(columns.size, rows.size)) {
            // Some of it may never have been made: errors in letting it go are no news.
            x11_requests_succeed(target_.display, [&] {
                release_stage();
                return true;
            });
            return false;
        }
    }
    scaler_.lay_out(source_width, source_height, {0, 0, columns.size, rows.size}, pixel_format_,
                    vga_palette());
    return true;
}

bool RenderCanvas::input_waiting() const {
    // Also counts what the connection has read but not yet handed to Xlib; one read at most.
    return XEventsQueued(target_.display, QueuedAfterReading) > 0;
}

Box RenderCanvas::window_box(const Box& stage_box) const {
    return {box_.x + stage_box.x * columns_.scale, box_.y + stage_box.y * rows_.scale,
            stage_box.width * columns_.scale, stage_box.height * rows_.scale};
}

void RenderCanvas::upload(const std::uint8_t* picture, const Box& box) {
    const int strip_rows =
        std::max(1, static_cast<int>(strip_pixels / static_cast<std::size_t>(box.width)));
    strip_.resize(static_cast<std::size_t>(box.width) *
                  static_cast<std::size_t>(std::min(strip_rows, box.height)));
    const int pitch = box.width * 4;
    for (int top = box.y; top < box.y + box.height; top += strip_rows) {
        const Box strip{box.x, top, box.width, std::min(strip_rows, box.y + box.height - top)};
        scaler_.convert_box(picture, strip, reinterpret_cast<std::uint8_t*>(strip_.data()), pitch);
        XImage* image = XCreateImage(
            target_.display, target_.visual, static_cast<unsigned>(target_.depth), ZPixmap, 0,
            reinterpret_cast<char*>(strip_.data()), static_cast<unsigned>(strip.width),
            static_cast<unsigned>(strip.height), 32, pitch);
        if (!image) return;
        // Copied into the connection before the call returns, so the strip is free again.
        XPutImage(target_.display, stage_, stage_gc_, image, 0, 0, strip.x, strip.y,
                  static_cast<unsigned>(strip.width), static_cast<unsigned>(strip.height));
        image->data = nullptr; // the strip is not Xlib's to free
        XDestroyImage(image);
    }
}

void RenderCanvas::fill_bars() {
    const XRenderColor black{0, 0, 0, 0xffff};
    const int right = box_.x + box_.width, bottom = box_.y + box_.height;
    const auto u = [](int value) { return static_cast<unsigned short>(std::max(0, value)); };
    const XRectangle bars[] = {
        {0, 0, u(width_), u(box_.y)},
        {0, static_cast<short>(bottom), u(width_), u(height_ - bottom)},
        {0, static_cast<short>(box_.y), u(box_.x), u(box_.height)},
        {static_cast<short>(right), static_cast<short>(box_.y), u(width_ - right), u(box_.height)},
    };
    XRenderFillRectangles(target_.display, PictOpSrc, window_picture_, &black, bars, 4);
}

void RenderCanvas::update(const std::uint8_t* picture, const DamageTracker& damage,
                          Refresh refresh) {
    if (!stage_) return;
    Display* display = target_.display;
    if (shared_) {
        // The server may still be reading the last picture from here: whatever it reads early
        // has changed, so it is drawn again below.
        for (const Box& run : damage.runs())
            scaler_.convert(picture, run, shared_, columns_.size * 4);
    } else {
        for (const Box& area : damage.areas()) {
            const Box stage_box = scaler_.window_box(area);
            if (stage_box.width > 0 && stage_box.height > 0) upload(picture, stage_box);
        }
    }
    if (refresh == Refresh::changes) {
        for (const Box& area : damage.areas()) {
            const Box box = window_box(scaler_.window_box(area));
            if (box.width > 0 && box.height > 0) composite(box);
        }
    } else {
        fill_bars();
        composite({box_.x, box_.y, columns_.size * columns_.scale, rows_.size * rows_.scale});
    }
    send_requests(display);
}

void RenderCanvas::composite(const Box& box) {
    XRenderComposite(target_.display, PictOpSrc, stage_picture_, None, window_picture_,
                     box.x - box_.x, box.y - box_.y, 0, 0, box.x, box.y,
                     static_cast<unsigned>(box.width), static_cast<unsigned>(box.height));
}

} // namespace console
