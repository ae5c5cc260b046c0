/*
 * Checks how a terminal's answers choose the way to draw: kitty graphics come before sixels,
 * sixels before character cells, and NO_COLOR forces cells whatever else was answered. One test
 * sets the answer flags by hand and calls way_of_drawing; the other feeds raw escape replies
 * through take_reply first, so parsing and choice are checked together. Each case starts from a
 * fresh TerminalAnswers.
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
        // Rows fill these by position: true, false, true, false is images and sixels without edits
        // or NO_COLOR.
        bool kitty, frames, sixel, no_colour;
        WayOfDrawing way;
    };
    const std::vector<Case> cases = {
        {"kitty", true, true, false, false, WayOfDrawing::kitty_edits},
        {"kitty and sixels", true, true, true, false, WayOfDrawing::kitty_edits},
        // It keeps images whole: small sixels over part of an earlier one tear at cell rows
        // and get a band of its own background around them (Konsole).
        {"images but no edits, and sixels", true, false, true, false, WayOfDrawing::kitty_whole},
        {"images but no edits", true, false, false, false, WayOfDrawing::kitty_whole},
        {"a VT340", false, false, true, false, WayOfDrawing::sixel},
        {"sixels, pixel size unknown (cells until it is)", false, false, true, false,
         WayOfDrawing::sixel},
        {"tmux", false, false, false, false, WayOfDrawing::cells},
        {"an edit answered without the image query", false, true, false, false,
         WayOfDrawing::cells},
        {"NO_COLOR in kitty", true, true, false, true, WayOfDrawing::cells},
        {"NO_COLOR with sixels", false, false, true, true, WayOfDrawing::cells},
    };
    for (const Case& c : cases) {
        console::TerminalAnswers answers;
        answers.kitty_graphics = c.kitty;
        answers.kitty_frames = c.frames;
        answers.sixel = c.sixel;
        // Set for every row, so the table covers finished answers only; the replies test leaves
        // this field to take_reply.
        answers.complete = true;
        EXPECT_EQ(console::way_of_drawing(answers, c.no_colour), c.way) << c.terminal;
    }
}

// The same from the replies as they come in, whatever their order.
TEST(WayOfDrawing, FromTheTerminalsReplies) {
    const auto way_after = [](const std::vector<std::string>& replies, bool no_colour = false) {
        console::TerminalAnswers answers;
        for (const std::string& reply : replies)
            console::take_reply(answers, reply);
        return console::way_of_drawing(answers, no_colour);
    };
    EXPECT_EQ(way_after({"\x1b_Gi=31;OK\x1b\\", "\x1b[?62;4c"}), WayOfDrawing::kitty_whole);
    // The sixel answer comes first here, yet kitty still wins; the second OK turns kitty_whole
    // into kitty_edits.
    EXPECT_EQ(way_after({"\x1b[?62;4c", "\x1b_Gi=31;OK\x1b\\", "\x1b_Gi=7530;OK\x1b\\"}),
              WayOfDrawing::kitty_edits);
    // Attribute 4 in the device attributes reply announces sixels; the next reply lacks it and
    // gets cells.
    EXPECT_EQ(way_after({"\x1b[?62;4c"}), WayOfDrawing::sixel);
    EXPECT_EQ(way_after({"\x1b[?1;2c"}), WayOfDrawing::cells);
    EXPECT_EQ(way_after({}), WayOfDrawing::cells) << "no answer at all";
    EXPECT_EQ(way_after({"\x1b_Gi=31;OK\x1b\\", "\x1b[?62;4c"}, true), WayOfDrawing::cells)
        << "NO_COLOR: cells, which can leave colour out";
}

} // namespace
