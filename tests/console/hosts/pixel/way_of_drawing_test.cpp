/*
 * Checks which way of drawing is chosen from the terminal's answers, the no-colour flag and
 * whether the pixel size is known. Each row of a table fills a fresh set of answers, so nothing
 * carries over from one case to the next.
 */
#include "console/hosts/pixel/way_of_drawing.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using console::WayOfDrawing;

TEST(WayOfDrawing, FromTheTerminalsAnswers) {
    struct Case {
        const char* terminal;
        bool kitty, frames, sixel, pixels, no_colour;
        WayOfDrawing way;
    };
    // Neighbouring rows differ in few flags to show which one decides. With images but no edits,
    // sixels win only if the pixel size is known; without images they are taken even when it is
    // not. Frames count only together with images, and no_colour overrules both kinds of graphics.
    const std::vector<Case> cases = {
        {"kitty", true, true, false, true, false, WayOfDrawing::kitty_edits},
        {"kitty and sixels", true, true, true, true, false, WayOfDrawing::kitty_edits},
        {"images but no edits, and sixels", true, false, true, true, false, WayOfDrawing::sixel},
        {"the same, pixel size unknown", true, false, true, false, false,
         WayOfDrawing::kitty_whole},
        {"images but no edits", true, false, false, true, false, WayOfDrawing::kitty_whole},
        {"a VT340", false, false, true, true, false, WayOfDrawing::sixel},
        {"sixels, pixel size unknown (asked again later)", false, false, true, false, false,
         WayOfDrawing::sixel},
        {"tmux", false, false, false, false, false, WayOfDrawing::cells},
        {"an edit answered without the image query", false, true, false, true, false,
         WayOfDrawing::cells},
        {"NO_COLOR in kitty", true, true, false, true, true, WayOfDrawing::cells},
        {"NO_COLOR with sixels", false, false, true, true, true, WayOfDrawing::cells},
    };
    for (const Case& c : cases) {
        console::TerminalAnswers answers;
        answers.kitty_graphics = c.kitty;
        answers.kitty_frames = c.frames;
        answers.sixel = c.sixel;
        answers.complete = true;
        EXPECT_EQ(console::way_of_drawing(answers, c.no_colour, c.pixels), c.way) << c.terminal;
    }
}

} // namespace
