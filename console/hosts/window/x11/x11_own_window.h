#pragma once

#include "console/hosts/window/loader/program_identity.h"
#include "console/hosts/window/loader/window_target.h"
#include "console/hosts/window/x11/x11_input.h"
#include "console/model/box.h"

#include <X11/Xlib.h>

namespace console {

// The parts of the X protocol a window of the program's own needs, as SDL does them: made,
// named, centred and shown; fullscreen through the window manager; the pointer hidden.

// The program's window on the default screen, of the size and at the place `asked` (by
// default `width` x `height`, centred on its primary monitor), resizable, named and classed as
// `identity` says, with the pid and the close protocol set, and mapped. `atoms` gets the
// protocol atoms it answers to; None where it cannot be made.
Window create_own_window(Display* display, const WindowGeometry& asked,
                         const ProgramIdentity& identity, int width, int height,
                         WindowAtoms& atoms);

// The primary monitor's place on the screen (the whole screen where the server does not tell
// its monitors).
Box primary_monitor(Display* display);

// The display's refresh rate in Hz, or 60 where it does not tell.
int refresh_rate(Display* display);

// Asks the window manager to make the window fill its monitor, or to give it back its size.
void ask_fullscreen(Display* display, Window window, bool fullscreen);

// Answers the window manager's ping, as the protocol asks: the event goes back to the root.
void answer_ping(Display* display, const XEvent& ping);

// A cursor that shows nothing, for hiding the pointer over a window.
Cursor blank_cursor(Display* display, Window window);

} // namespace console
