#pragma once

#include <X11/Xlib.h>
#include <string>

namespace console {

// The text of a pressed key, by its unshifted symbol, or empty text for a modifier pressed
// alone (Shift, Ctrl, Alt, Super, Caps and Num Lock, Mode_switch), which ends nothing.
std::string key_text(KeySym symbol);

// Counts presses of the left button as SDL does: one within the double-click time of the last
// and near it continues the count (1, 2, 3, 4...), any other starts it again.
class ClickCounter {
  public:
    static constexpr unsigned long double_click_ms = 500;
    static constexpr int radius = 32;
    // The count this press reaches; `time` is the server's, in milliseconds.
    int press(Time time, int x, int y);

  private:
    int count_ = 0;
    Time last_ = 0;
    int x_ = 0, y_ = 0;
};

// The protocol atoms of a window of its own.
struct WindowAtoms {
    Atom protocols = None;
    Atom delete_window = None;
    Atom ping = None;
};

// What an event from the display asks of the window host.
enum class Happening {
    nothing,
    key,        // a key pressed (not a lone modifier)
    close,      // the window manager asks the window to close: counts as a key
    click,      // the left button pressed
    ping,       // the window manager asks whether the program still answers
    shown_anew, // what the window shows was lost or moved: send it again
    resized,    // the window has a new size (in the event)
    gone,       // the window was destroyed
};

// The meaning of `event` on `window`. A key press is `key` whatever its symbol: whether it is
// a lone modifier is key_text's business.
Happening happening_of(const XEvent& event, Window window, const WindowAtoms& atoms);

} // namespace console
