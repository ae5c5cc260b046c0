/*
 * Builds the one line that tells why there was nothing to draw on. The kind of window wanted picks
 * the case, and only a window of its own goes on to what the terminal lacked.
 */
#include "console/hack/nothing_to_draw_on.h"

namespace console {
namespace {

std::string display_missing(bool named, std::string_view program = {}, bool window_built = true) {
    // Without a display named, the missing display is told, even in a build without a window.
    if (named && !window_built) {
        return "no window: this " + std::string(program) + " was built without one";
    }
    return named ? "no window could be opened on the display named"
                 : "no display (neither DISPLAY nor WAYLAND_DISPLAY is set)";
}

} // namespace

std::string why_nothing_to_draw_on(const WhatWasThere& there, std::string_view program) {
    using Kind = WindowTarget::Kind;
    switch (there.target.kind) {
    case Kind::unusable:
        return "no window to draw in: '" + there.window_text + "' is not a window id";
    case Kind::given:
    case Kind::root:
        return there.display_named ? "the window asked for could not be drawn in"
                                   : display_missing(false) + " for the window asked for";
    case Kind::own:
        break;
    }
    std::string text = display_missing(there.display_named, program, there.window_built);
    // Only the first lack is told: with neither stream a terminal, the line names standard output
    // alone.
    if (!there.output_terminal) return text + " and standard output is not a terminal";
    if (!there.input_terminal) return text + " and standard input is not a terminal";
    if (there.dumb_terminal) return text + " and the terminal (TERM=dumb) cannot draw";
    return text;
}

} // namespace console
