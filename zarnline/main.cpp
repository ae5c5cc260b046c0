/*
 * Hands the trail to the console library's runner, with its name, help text and window identity.
 * The option callback must store the frame rate before drawing starts, because zarnline_main takes
 * it from a global.
 */
#include "console/hack/hack.h"
#include "zarnline/trail.h"

namespace {

constexpr std::string_view about =
    "The advertising screen of The Zarn Board System: a bouncing trail of lines\n"
    "in a window, in a screen saver's window or in the terminal. Any key ends it.\n";

} // namespace

int main(int argc, char** argv) {
    console::run_hack({.name = "zarnline",
                       .about = about,
                       // The class the desktop entry's StartupWMClass names.
                       .identity = {.name = "zarnline",
                                    .window_class = "zarnline",
                                    .hold_reason = "zarnline is showing"},
                       .take_options =
                           [](const console::HackOptions& options) {
                               // zarnline_main takes no arguments, so this global is the only way
                               // -delay reaches its pacing.
                               zarnline::frame_rate = options.frames_per_second;
                           },
                       .draw = zarnline::zarnline_main},
                      argc, argv);
}
