#pragma once

#include "console/hosts/window/common/display_trouble.h"

#include <cstdint>

struct _XDisplay;

namespace console {

// Puts the program's handlers in Xlib's place for the whole process; call before the host's
// connection opens. A connection not handed to outlive_connection still ends the process on its
// loss, with a plain line of the program's on standard error.
void take_over_x_errors();

// Makes the loss of this connection come back to the caller instead of ending the process.
void outlive_connection(_XDisplay* display);
// Before the connection is closed.
void forget_connection(_XDisplay* display);

// While one lives, the loss of any connection ends the process as that of one not outlived
// does. For calls into a library that waits in Xlib for an event of the server's (SDL's window
// hidden or shown waits for the unmap or the map): Xlib's wait for an event never returns once
// the connection is gone, it only spins.
class LossEndsProcess {
  public:
    LossEndsProcess();
    ~LossEndsProcess();
    LossEndsProcess(const LossEndsProcess&) = delete;
    LossEndsProcess& operator=(const LossEndsProcess&) = delete;
};

// Errors that name this window count as its being taken away (0: none watched, and no stand-in).
void watch_window_loss(std::uint32_t window);
// Errors of any kind that name this resource count so too while a window is watched: a picture
// of the rendering extension on that window, which the server frees with it.
void watch_window_stand_in(std::uint32_t resource);

// The trouble recorded on the program's X connections since the last forget_x_trouble. The
// program's handlers record it where Xlib's own would print Xlib's text and end the process
// from inside whatever call met the trouble.
DisplayTrouble x_trouble();
void forget_x_trouble();

} // namespace console
