#include "console/hosts/window/x11/x11_host.h"

#include "console/hosts/window/x11/x11_own_window.h"
#include "console/hosts/window/xlib/foreign_window.h"
#include "console/hosts/window/xlib/x11_errors.h"
#include "console/system/signals.h"

#include <X11/extensions/XShm.h>
#include <algorithm>
#include <poll.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <utility>

namespace console {
namespace {

// Whether the server can attach memory of this machine's: not so over ssh -X.
bool shared_memory_works(Display* display) {
    if (!XShmQueryExtension(display)) return false;
    XShmSegmentInfo segment{};
    segment.shmid = shmget(IPC_PRIVATE, 4096, IPC_CREAT | 0600);
    if (segment.shmid < 0) return false;
    void* memory = shmat(segment.shmid, nullptr, 0);
    shmctl(segment.shmid, IPC_RMID, nullptr);
    if (memory == reinterpret_cast<void*>(-1)) return false;
    segment.shmaddr = static_cast<char*>(memory);
    segment.readOnly = True;
    const bool attached = x11_requests_succeed(display, [&] {
        if (!XShmAttach(display, &segment)) return false;
        XShmDetach(display, &segment);
        return true;
    });
    shmdt(memory);
    return attached;
}

// The window's attributes, where the display has it; asked on the host's own connection, as a
// second one could meet the server's loss where nothing would outlive it.
bool window_exists(Display* display, Window window, XWindowAttributes& attributes) {
    return x11_requests_succeed(
        display, [&] { return XGetWindowAttributes(display, window, &attributes) != 0; });
}

// The visual of the window to draw in: the screen's own for a window of its own. A window that
// is not there is open_graphics' report, whichever host makes it.
void target_visual(Display* display, const WindowTarget& target, Visual*& visual, int& depth) {
    visual = DefaultVisual(display, DefaultScreen(display));
    depth = DefaultDepth(display, DefaultScreen(display));
    XWindowAttributes attributes{};
    if (target.kind == WindowTarget::Kind::given && window_exists(display, target.id, attributes)) {
        visual = attributes.visual;
        depth = attributes.depth;
    }
}

} // namespace

bool x11_host_can_serve(Display* display, Visual* visual, int depth) {
    const bool true_colour = visual && visual->c_class == TrueColor && depth >= 15;
    return (true_colour || indexes_colour_map(display, visual, depth)) &&
           shared_memory_works(display);
}

std::unique_ptr<X11Host> X11Host::connect(const WindowTarget& target,
                                          const ProgramIdentity& identity) {
    // Before the connection opens, so that no X error ends the process Xlib's way.
    take_over_x_errors();
    forget_x_trouble();
    Display* display = XOpenDisplay(nullptr);
    if (!display) return nullptr;
    outlive_connection(display);
    Visual* visual = nullptr;
    int depth = 0;
    target_visual(display, target, visual, depth);
    if (!x11_host_can_serve(display, visual, depth) || x_trouble().any()) {
        // A connection already lost has nothing to close.
        if (!x_trouble().connection_lost) XCloseDisplay(display);
        forget_connection(display);
        forget_x_trouble();
        return nullptr;
    }
    return std::unique_ptr<X11Host>(new X11Host(display, target, identity));
}

X11Host::X11Host(Display* display, const WindowTarget& target, const ProgramIdentity& identity)
    : WindowHost(
          target, identity, [this](CanvasKind kind) { return make_canvas(x11_, kind); },
          CanvasKind::shared_memory),
      display_(display), fd_(ConnectionNumber(display)) {}

X11Host::~X11Host() {
    finish(nothing_shown());
}

Window X11Host::window_to_draw_in() {
    switch (target().kind) {
    case WindowTarget::Kind::own:
        return create_own_window(display_, target().geometry, identity(), initial_width,
                                 initial_height, atoms_);
    case WindowTarget::Kind::root:
        return DefaultRootWindow(display_);
    case WindowTarget::Kind::given: {
        XWindowAttributes attributes{};
        return window_exists(display_, target().id, attributes) ? target().id : None;
    }
    case WindowTarget::Kind::unusable:
        break;
    }
    return None;
}

bool X11Host::open_graphics() {
    if (window_ != None) return true;
    if (!display_ || (window_ = window_to_draw_in()) == None) return false;
    std::optional<X11Window> x11 = x11_window_of(display_, window_);
    if (!x11) x11 = x11_indexed_window_of(display_, window_);
    XWindowAttributes attributes{};
    if (!x11 || !XGetWindowAttributes(display_, window_, &attributes)) {
        window_ = None;
        return false;
    }
    x11_ = *x11;
    width_ = attributes.width;
    height_ = attributes.height;
    // A window it was handed is destroyed by its owner when its turn is over.
    if (target().kind == WindowTarget::Kind::given) watch_window_loss(target().id);
    if (in_screen_saver()) {
        watch_foreign_window(display_, window_);
    } else {
        screen_saver_.hold(display_, window_, identity(), FramePacer::Clock::now());
    }
    // Over the root or a window it was handed, the pointer is its owner's business.
    if (target().screen_savers)
        XDefineCursor(display_, window_, blank_ = blank_cursor(display_, window_));
    pace_to(refresh_rate(display_));
    if (!painter().start(width_, height_) || x_trouble().any()) {
        painter().stop();
        if (!in_screen_saver()) XDestroyWindow(display_, window_);
        window_ = None;
        return false;
    }
    return true;
}

void X11Host::present(const ScreenModel& screen) {
    if (window_ == None || taken_away()) return;
    shown_anew_ = false;
    // Xlib waits without end for a server that stops reading; no loop of ours would see a
    // signal meanwhile, and the server tidies up after a client that is gone.
    const TerminationEndsAtOnce signals_end(false);
    paint(screen, width_, height_);
}

void X11Host::wait_until(FramePacer::Clock::time_point deadline) {
    // The display has been shown what the burst drew; one gone meanwhile ends the run here.
    end_if_taken_away();
    wait_for_events(deadline);
    end_if_taken_away();
}

void X11Host::wait_for_events(FramePacer::Clock::time_point deadline) {
    if (window_ == None) return sleep_until_steady(deadline);
    screen_saver_.renew(FramePacer::Clock::now());
    while (pending_key_.empty() && !x_trouble().any() && !window_destroyed_) {
        // Events Xlib read along with a reply are in its queue, and the socket says nothing.
        if (XQLength(display_) == 0) {
            const auto left = deadline - FramePacer::Clock::now();
            if (left <= FramePacer::Clock::duration::zero()) return;
            const auto nanoseconds = std::chrono::nanoseconds(left).count();
            const timespec timeout{static_cast<time_t>(nanoseconds / 1000000000),
                                   static_cast<long>(nanoseconds % 1000000000)};
            pollfd connection{fd_, POLLIN, 0};
            // A signal ends the wait early, so the loop sees it at once.
            if (ppoll(&connection, 1, &timeout, nullptr) <= 0) return;
            readable_ = true;
        }
        pending_key_ = take_events();
    }
}

std::string X11Host::take_events() {
    // One read of what the socket has, and no more: a read that finds nothing still costs a
    // system call.
    if (readable_) XEventsQueued(display_, QueuedAfterReading);
    readable_ = false;
    std::string key;
    XEvent event;
    while (XQLength(display_) > 0) {
        XNextEvent(display_, &event);
        std::string text = take_event(event);
        if (key.empty()) key = std::move(text);
    }
    return key;
}

std::string X11Host::take_event(XEvent& event) {
    switch (happening_of(event, window_, atoms_)) {
    case Happening::key:
        return key_text(XLookupKeysym(&event.xkey, 0));
    case Happening::close:
        return "close";
    case Happening::click:
        // Clicks in quick succession count on (3, 4, ...): each second one ends a double-click.
        if (clicks_.press(event.xbutton.time, event.xbutton.x, event.xbutton.y) % 2 == 0 &&
            !in_screen_saver()) {
            toggle_fullscreen();
        }
        break;
    case Happening::ping:
        answer_ping(display_, event);
        break;
    case Happening::resized:
        width_ = event.xconfigure.width;
        height_ = event.xconfigure.height;
        [[fallthrough]];
    case Happening::shown_anew:
        painter().window_changed();
        shown_anew_ = true;
        break;
    case Happening::gone:
        // Whoever gave the window took it back; unless the server is going away, which
        // destroys every window before it closes the connection: a round trip tells.
        XSync(display_, False);
        window_destroyed_ = in_screen_saver() && !x_trouble().connection_lost;
        break;
    case Happening::nothing:
        break;
    }
    return {};
}

void X11Host::toggle_fullscreen() {
    fullscreen_ = !fullscreen_;
    ask_fullscreen(display_, window_, fullscreen_);
    if (fullscreen_) {
        if (blank_ == None) blank_ = blank_cursor(display_, window_);
        XDefineCursor(display_, window_, blank_);
    } else {
        XUndefineCursor(display_, window_);
    }
    painter().window_changed();
    shown_anew_ = true;
}

std::string X11Host::poll_key() {
    // Ctrl+Z in the terminal it was started from stops it, as it would any program there.
    if (take_stop_request()) stop_process();
    if (window_ == None) return {};
    end_if_taken_away();
    if (pending_key_.empty() && (readable_ || XQLength(display_) > 0)) pending_key_ = take_events();
    end_if_taken_away();
    return std::exchange(pending_key_, {});
}

void X11Host::wait_key(const ScreenModel& screen) {
    if (window_ == None) return;
    present(screen);
    while (pending_termination() == 0 && !x_trouble().any() && !window_destroyed_) {
        if (!pending_key_.empty()) {
            pending_key_.clear();
            return;
        }
        wait_for_events(FramePacer::Clock::now() + std::chrono::milliseconds(100));
        if (shown_anew_) present(screen);
    }
}

void X11Host::end_if_taken_away() {
    DisplayTrouble found = x_trouble();
    if (window_destroyed_) found.window_gone = true;
    WindowHost::end_if_taken_away(found);
}

void X11Host::finish(const ScreenModel&) {
    painter().stop();
    if (!display_) return;
    // A server that is gone has nothing left to give back. One that stalls would hold the
    // ending for ever: a signal after the one that may be ending the run ends it at once.
    if (!x_trouble().connection_lost) {
        const TerminationEndsAtOnce signals_end(false);
        screen_saver_.release();
        if (window_ != None && !in_screen_saver()) XDestroyWindow(display_, window_);
        if (window_ != None && target().screen_savers && !window_destroyed_)
            XUndefineCursor(display_, window_);
        if (blank_ != None) XFreeCursor(display_, blank_);
        // The server may be going away only now: the connection outlives that to the end.
        XCloseDisplay(display_);
    }
    forget_connection(display_);
    display_ = nullptr;
    window_ = None;
    watch_window_loss(0);
}

} // namespace console
