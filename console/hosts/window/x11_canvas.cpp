#include "console/hosts/window/x11_canvas.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

namespace console {

struct X11Canvas::Parts {
    Display* display = nullptr;
    Window window = 0;
    Visual* visual = nullptr;
    int depth = 0;
    GC gc = nullptr;
    XImage* image = nullptr;
    XShmSegmentInfo segment{};
};

namespace {

bool x_error = false;
int note_x_error(Display*, XErrorEvent*) {
    x_error = true;
    return 0;
}

// Attaches the segment, catching the error a display on another machine gives.
bool attach_segment(Display* display, XShmSegmentInfo& segment) {
    x_error = false;
    XSync(display, False);
    auto* previous = XSetErrorHandler(note_x_error);
    const bool attached = XShmAttach(display, &segment);
    XSync(display, False);
    XSetErrorHandler(previous);
    return attached && !x_error;
}

int lowest_bit(unsigned long mask) {
    int bit = 0;
    while (mask && !(mask & 1)) {
        mask >>= 1;
        ++bit;
    }
    return bit;
}

int loss_of(unsigned long mask) {
    int bits = 0;
    for (mask >>= lowest_bit(mask); mask & 1; mask >>= 1)
        ++bits;
    return 8 - bits;
}

} // namespace

std::unique_ptr<X11Canvas> X11Canvas::attach(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return nullptr;
    auto parts = std::make_unique<Parts>();
    parts->display = info.info.x11.display;
    parts->window = info.info.x11.window;
    if (!XShmQueryExtension(parts->display)) return nullptr;
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(parts->display, parts->window, &attributes)) return nullptr;
    // SDL may pick a DirectColor visual; it sets that one's colour map to pass colours through.
    const int kind = attributes.visual->c_class;
    if ((kind != TrueColor && kind != DirectColor) || attributes.depth < 15) return nullptr;
    parts->visual = attributes.visual;
    parts->depth = attributes.depth;
    // Copying from the segment would otherwise answer every request with a NoExpose event.
    XGCValues values{};
    values.graphics_exposures = False;
    parts->gc = XCreateGC(parts->display, parts->window, GCGraphicsExposures, &values);
    return std::unique_ptr<X11Canvas>(new X11Canvas(std::move(parts)));
}

X11Canvas::X11Canvas(std::unique_ptr<Parts> parts) : parts_(std::move(parts)) {}

X11Canvas::~X11Canvas() {
    release();
    XFreeGC(parts_->display, parts_->gc);
    XFlush(parts_->display);
}

void X11Canvas::release() {
    if (!parts_->image) return;
    // No wait: the server keeps its own attachment until it handles the detach, after every
    // request that reads the segment.
    XShmDetach(parts_->display, &parts_->segment);
    XDestroyImage(parts_->image); // frees the XImage, not the segment
    shmdt(parts_->segment.shmaddr);
    parts_->image = nullptr;
    width_ = height_ = 0;
}

bool X11Canvas::fit(int width, int height, bool& renewed) {
    renewed = false;
    if (parts_->image && width == width_ && height == height_) return true;
    release();
    if (width <= 0 || height <= 0) return false;
    Parts& p = *parts_;
    p.image =
        XShmCreateImage(p.display, p.visual, p.depth, ZPixmap, nullptr, &p.segment, width, height);
    if (!p.image) return false;
    const std::size_t bytes = static_cast<std::size_t>(p.image->bytes_per_line) * height;
    p.segment.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    void* memory = p.segment.shmid >= 0 ? shmat(p.segment.shmid, nullptr, 0) : nullptr;
    if (memory == reinterpret_cast<void*>(-1)) memory = nullptr;
    bool attached = false;
    if (memory) {
        p.segment.shmaddr = p.image->data = static_cast<char*>(memory);
        p.segment.readOnly = False; // new shared memory is all zero: black
        attached = attach_segment(p.display, p.segment);
    }
    // Gone once both sides let go of it, however the program ends.
    if (p.segment.shmid >= 0) shmctl(p.segment.shmid, IPC_RMID, nullptr);
    if (!attached) {
        if (memory) shmdt(memory);
        XDestroyImage(p.image);
        p.image = nullptr;
        return false;
    }
    width_ = width;
    height_ = height;
    format_ = {p.image->bits_per_pixel / 8,     lowest_bit(p.image->red_mask),
               lowest_bit(p.image->green_mask), lowest_bit(p.image->blue_mask),
               loss_of(p.image->red_mask),      loss_of(p.image->green_mask),
               loss_of(p.image->blue_mask),     0};
    renewed = true;
    return true;
}

bool X11Canvas::input_waiting() const {
    // Also counts what the connection has read but not yet handed to Xlib; one read at most.
    return XEventsQueued(parts_->display, QueuedAfterReading) > 0;
}

std::uint8_t* X11Canvas::pixels() const {
    return reinterpret_cast<std::uint8_t*>(parts_->image->data);
}

int X11Canvas::pitch() const {
    return parts_->image->bytes_per_line;
}

void X11Canvas::show(const std::vector<Box>& boxes) {
    Parts& p = *parts_;
    for (const Box& b : boxes) {
        XShmPutImage(p.display, p.window, p.gc, p.image, b.x, b.y, b.x, b.y,
                     static_cast<unsigned>(b.width), static_cast<unsigned>(b.height), False);
    }
    XFlush(p.display);
}

} // namespace console
