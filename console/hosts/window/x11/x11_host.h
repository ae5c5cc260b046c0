#pragma once

#include "console/hosts/window/common/window_host.h"
#include "console/hosts/window/x11/x11_input.h"
#include "console/hosts/window/x11/x11_screen_saver_hold.h"
#include "console/hosts/window/xlib/canvas_choice.h"
#include "console/hosts/window/xlib/x11_window.h"
#include "console/system/frame_pacer.h"

#include <memory>
#include <string>

namespace console {

// The window on plain Xlib: the same window as SdlHost's on X, with no SDL and its
// libraries. It serves only where its canvases can (pixels shared with the server, a
// true-colour visual); elsewhere connect declines and the SDL module takes over. It sleeps in
// one poll on the connection and the next presentation, and reads the connection only when
// that poll found it readable.
class X11Host : public WindowHost {
  public:
    // A host on the display DISPLAY names that draws where `target` says, named as `identity`
    // says, or nullptr where there is none or it cannot serve there.
    static std::unique_ptr<X11Host> connect(const WindowTarget& target = {},
                                            const ProgramIdentity& identity = {});
    ~X11Host() override;

    bool open_graphics() override;
    void present(const ScreenModel& screen) override;
    // Sleeps in one poll on the connection until `deadline`, taking whatever events come.
    void wait_until(FramePacer::Clock::time_point deadline) override;
    std::string poll_key() override;
    bool has_keyboard() const override { return window_ != None && !taken_away(); }
    void wait_key(const ScreenModel& screen) override;
    void finish(const ScreenModel& screen) override;

  private:
    X11Host(Display* display, const WindowTarget& target, const ProgramIdentity& identity);
    Window window_to_draw_in();
    // Waits for the display or until `deadline`, taking its events, until a key comes.
    void wait_for_events(FramePacer::Clock::time_point deadline);
    // Hands Xlib's queued events to take_event until one is a key; that key's text.
    std::string take_events();
    std::string take_event(XEvent& event);
    void toggle_fullscreen();
    void end_if_taken_away();

    Display* display_;
    int fd_;
    Window window_ = None;
    X11Window x11_;
    int width_ = 0, height_ = 0;
    WindowAtoms atoms_;
    Cursor blank_ = None;
    bool fullscreen_ = false;
    bool readable_ = false; // the last poll found the connection readable
    bool window_destroyed_ = false;
    bool shown_anew_ = false; // an event changed what the window shows
    std::string pending_key_; // a key read while asleep, for the next poll_key
    ClickCounter clicks_;
    ScreenSaverHold screen_saver_;
};

// Whether plain X can serve on this display: pixels shared with the server (which a server on
// another machine cannot read) in a true-colour visual of 15 bits or more, or one whose pixels
// index a colour map of 8 bits or fewer.
bool x11_host_can_serve(Display* display, Visual* visual, int depth);

} // namespace console
