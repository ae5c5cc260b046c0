#pragma once

#include "console/hack/hack_options.h"
#include "console/hosts/window/loader/program_identity.h"

#include <functional>
#include <string_view>

// A framework for programs that draw on the graphics screen wherever there is one, as screen
// saver hacks do: a program links it and gets the options every hack takes (-root, -window,
// -window-id, -fps, -delay, -display, -geometry, --help, --version), the choice of where to
// draw (the screen saver's window, another window, a window of its own, the terminal) and the
// report where there is nowhere. The program brings only what is its own.
namespace console {

struct Hack {
    // In its messages, its --help and --version, and the names of its window modules
    // (NAME-x11.so, NAME-sdl.so, beside it or in the modules' folder).
    std::string_view name;
    // What --help says the program is, in whole lines, between the usage and the options.
    std::string_view about;
    // How its window names itself to the desktop.
    ProgramIdentity identity;
    // Given the options before anything is opened: the frame rate -delay asks, for one.
    std::function<void(const HackOptions&)> take_options;
    // The whole program, run on whatever was found to draw on.
    std::function<void()> draw;
};

// Reads the command line, and runs the program where it is to draw; ends the process with the
// run's status. Asked for help or the version, or given what it cannot use, it does nothing
// else: no screen is opened or changed.
[[noreturn]] void run_hack(const Hack& hack, int argc, char** argv);

} // namespace console
