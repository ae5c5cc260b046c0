/*
 * Checks the sentence why_nothing_to_draw_on composes from the window target, the text that asked
 * for it and flags for what was found. Each row describes one situation and the exact words
 * expected, with "lines" as the program's name.
 */
#include "console/hack/nothing_to_draw_on.h"

#include <gtest/gtest.h>

namespace {

using Kind = console::WindowTarget::Kind;
using console::WhatWasThere;

TEST(NothingToDrawOn, SaysWhatWasMissing) {
    struct Case {
        WhatWasThere there;
        std::string_view said;
    };
    const console::WindowTarget own{};
    // The flags are, in order: a display is named, standard input is a terminal, standard output
    // is one, the terminal is dumb, a window was built in. When neither stream is a terminal, only
    // output is mentioned. The last three rows ask for a particular window, so the terminal goes
    // unmentioned.
    const Case cases[] = {
        {{own, "", false, false, false, false, true},
         "no display (neither DISPLAY nor WAYLAND_DISPLAY is set) and standard output is not a "
         "terminal"},
        {{own, "", true, true, false, false, true},
         "no window could be opened on the display named and standard output is not a terminal"},
        {{own, "", true, true, false, false, false},
         "no window: this lines was built without one and standard output is not a terminal"},
        {{own, "", false, false, true, false, true},
         "no display (neither DISPLAY nor WAYLAND_DISPLAY is set) and standard input is not a "
         "terminal"},
        {{own, "", false, true, true, true, true},
         "no display (neither DISPLAY nor WAYLAND_DISPLAY is set) and the terminal (TERM=dumb) "
         "cannot draw"},
        {{{Kind::unusable, 0, false, {}}, "0x1zz", false, true, true, false, true},
         "no window to draw in: '0x1zz' is not a window id"},
        {{{Kind::root, 0, false, {}}, "", false, true, true, false, true},
         "no display (neither DISPLAY nor WAYLAND_DISPLAY is set) for the window asked for"},
        {{{Kind::given, 7, false, {}}, "", true, true, true, false, true},
         "the window asked for could not be drawn in"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(console::why_nothing_to_draw_on(c.there, "lines"), c.said);
}

} // namespace
