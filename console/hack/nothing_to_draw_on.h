#pragma once

#include "console/hosts/window/loader/window_target.h"

#include <string>
#include <string_view>

namespace console {

// What the start-up found, where it found nothing to draw on.
struct WhatWasThere {
    WindowTarget target;
    std::string window_text;    // the text that named the window asked for, if one was
    bool display_named = false; // DISPLAY, WAYLAND_DISPLAY or SDL_VIDEODRIVER named one
    bool input_terminal = false;
    bool output_terminal = false;
    bool dumb_terminal = false;
    bool window_built = true; // the build has a window module (a build may leave both out)
};

// One plain line, without the program's name in front, saying what was missing; beside the
// program's own report, for a user who does not know what it means. `program` is the name the
// line calls it by.
std::string why_nothing_to_draw_on(const WhatWasThere& there, std::string_view program);

} // namespace console
