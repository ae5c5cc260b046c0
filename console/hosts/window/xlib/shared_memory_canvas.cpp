#include "console/hosts/window/xlib/shared_memory_canvas.h"

#include "console/model/vga_palette.h"

#include <cstring>
#include <sys/ipc.h>
#include <sys/shm.h>

namespace console {

std::unique_ptr<SharedMemoryCanvas> SharedMemoryCanvas::attach(const X11Window& target) {
    if (!XShmQueryExtension(target.display)) return nullptr;
    // Copying from the segment would otherwise answer every request with a NoExpose event.
    XGCValues values{};
    values.graphics_exposures = False;
    GC gc = XCreateGC(target.display, target.window, GCGraphicsExposures, &values);
    return std::unique_ptr<SharedMemoryCanvas>(new SharedMemoryCanvas(target, gc));
}

SharedMemoryCanvas::~SharedMemoryCanvas() {
    release();
    XFreeGC(target_.display, gc_);
    XFlush(target_.display);
}

void SharedMemoryCanvas::release() {
    if (!image_) return;
    // No wait: the server keeps its own attachment until it handles the detach, after every
    // request that reads the segment.
    XShmDetach(target_.display, &segment_);
    XDestroyImage(image_); // frees the XImage, not the segment
    shmdt(segment_.shmaddr);
    image_ = nullptr;
    width_ = height_ = 0;
}

bool SharedMemoryCanvas::fit(int width, int height, bool& renewed) {
    renewed = false;
    if (image_ && width == width_ && height == height_) return true;
    release();
    if (width <= 0 || height <= 0) return false;
    Display* display = target_.display;
    image_ = XShmCreateImage(display, target_.visual, static_cast<unsigned>(target_.depth), ZPixmap,
                             nullptr, &segment_, static_cast<unsigned>(width),
                             static_cast<unsigned>(height));
    if (!image_) return false;
    const auto bytes =
        static_cast<std::size_t>(image_->bytes_per_line) * static_cast<std::size_t>(height);
    segment_.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    void* memory = segment_.shmid >= 0 ? shmat(segment_.shmid, nullptr, 0) : nullptr;
    if (memory == reinterpret_cast<void*>(-1)) memory = nullptr;
    bool attached = false;
    if (memory) {
        segment_.shmaddr = image_->data = static_cast<char*>(memory);
        segment_.readOnly = False; // new shared memory is all zero: black
        attached =
            x11_requests_succeed(display, [&] { return XShmAttach(display, &segment_) != 0; });
    }
    // Gone once both sides let go of it, however the program ends.
    if (segment_.shmid >= 0) shmctl(segment_.shmid, IPC_RMID, nullptr);
    if (!attached) {
        if (memory) shmdt(memory);
        XDestroyImage(image_);
        image_ = nullptr;
        return false;
    }
    // A colour map's black need not be pixel 0; its pixels are bytes.
    if (target_.palette_pixels)
        std::memset(image_->data, static_cast<int>((*target_.palette_pixels)[0]), bytes);
    width_ = width;
    height_ = height;
    format_ = format_of_masks(image_->bits_per_pixel, image_->red_mask, image_->green_mask,
                              image_->blue_mask);
    renewed = true;
    return true;
}

bool SharedMemoryCanvas::lay_out(int source_width, int source_height, const Box& box) {
    const auto& indexed = target_.palette_pixels;
    scaler_.lay_out(source_width, source_height, box, format_, vga_palette(),
                    indexed ? &*indexed : nullptr);
    return true;
}

bool SharedMemoryCanvas::input_waiting() const {
    // Also counts what the connection has read but not yet handed to Xlib; one read at most.
    return XEventsQueued(target_.display, QueuedAfterReading) > 0;
}

void SharedMemoryCanvas::send(const Box& b) {
    XShmPutImage(target_.display, target_.window, gc_, image_, b.x, b.y, b.x, b.y,
                 static_cast<unsigned>(b.width), static_cast<unsigned>(b.height), False);
}

void SharedMemoryCanvas::update(const std::uint8_t* picture, const DamageTracker& damage,
                                Refresh refresh) {
    // A new canvas is black, and nothing is ever drawn outside the picture's box.
    auto* pixels = reinterpret_cast<std::uint8_t*>(image_->data);
    for (const Box& run : damage.runs())
        scaler_.convert(picture, run, pixels, image_->bytes_per_line);
    if (refresh != Refresh::changes) {
        send({0, 0, width_, height_});
    } else {
        for (const Box& area : damage.areas()) {
            const Box box = scaler_.window_box(area);
            if (box.width > 0 && box.height > 0) send(box);
        }
    }
    send_requests(target_.display);
}

} // namespace console
