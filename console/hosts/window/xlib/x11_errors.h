#pragma once

#include <cstdint>

struct _XDisplay;

namespace console {

// What went wrong on the program's X connections. Xlib's own handlers would print Xlib's text
// and end the process from inside whatever call met the trouble; the program's record it, the
// call returns, and the host ends the run its own way when control is back with it.
struct XTrouble {
    bool window_gone = false;     // an error named the watched window: someone destroyed it
    bool request_failed = false;  // any other error the server reported
    bool connection_lost = false; // the server went away or closed the connection
    bool any() const { return window_gone || request_failed || connection_lost; }
};

// Puts the program's handlers in Xlib's place for the whole process; call before the host's
// connection opens. A connection not handed to outlive_connection still ends the process on its
// loss, with a plain line of the program's on standard error.
void take_over_x_errors();

// Makes the loss of this connection come back to the caller instead of ending the process.
void outlive_connection(_XDisplay* display);
// Before the connection is closed.
void forget_connection(_XDisplay* display);

// Errors that name this window count as its being taken away (0: none watched, and no stand-in).
void watch_window_loss(std::uint32_t window);
// Errors of any kind that name this resource count so too while a window is watched: a picture
// of the rendering extension on that window, which the server frees with it.
void watch_window_stand_in(std::uint32_t resource);

// Ends the run the program's way for trouble found (`found.any()`): a window taken back by
// whoever gave it is the end of a screen saver's turn; a lost server or a failed request is a
// failure. Throws ScreenTakenAway.
[[noreturn]] void end_run_for(const XTrouble& found);

// The trouble recorded since the last forget_x_trouble.
XTrouble x_trouble();
void forget_x_trouble();

} // namespace console
