/*
 * Checks both halves of a terminal's questioning: the bytes sent to ask, and what is concluded
 * from the replies. Literal replies are folded by `take_reply` into one `TerminalAnswers`, whose
 * fields and derived answers are then compared. The questions go out in two rounds, and the second
 * is built from what was known beforehand together with the answers to the first. So the replies
 * serve both as input to parse and as the condition for asking more.
 */
#include "console/terminal/capabilities.h"
#include "console/terminal/terminal_replies.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using console::TerminalAnswers;

// Starts from fresh answers on every call, so no case sees another's replies. The replies are
// taken in the order given, as they would arrive.
TerminalAnswers answers_to(const std::vector<std::string>& replies) {
    TerminalAnswers answers;
    for (const std::string& reply : replies)
        console::take_reply(answers, reply);
    return answers;
}

TEST(TerminalReplies, KittyAnswersOkToItsGraphicsQuery) {
    EXPECT_TRUE(answers_to({"\x1b_Gi=31;OK\x1b\\"}).kitty_graphics);
    EXPECT_FALSE(answers_to({"\x1b_Gi=31;ENOTSUPPORTED:no\x1b\\"}).kitty_graphics);
    // The two ids are told apart: OK for 31 sets `kitty_graphics`, OK for 7530 sets
    // `kitty_frames`.
    EXPECT_FALSE(answers_to({"\x1b_Gi=32;OK\x1b\\"}).kitty_graphics) << "another image's answer";
    // The test image's edit: applied, refused, or not answered at all.
    EXPECT_TRUE(answers_to({"\x1b_Gi=7530;OK\x1b\\"}).kitty_frames);
    EXPECT_TRUE(answers_to({"\x1b_Gi=7530,r=1;OK\x1b\\"}).kitty_frames) << "as kitty says it";
    // The id has to match whole: 75301 merely begins with 7530.
    EXPECT_FALSE(answers_to({"\x1b_Gi=75301;OK\x1b\\"}).kitty_frames);
    EXPECT_FALSE(answers_to({"\x1b_Gi=7530;ENOENT:no such image\x1b\\"}).kitty_frames);
    // Graphics alone do not imply frames; the edit needs an OK of its own.
    EXPECT_FALSE(answers_to({"\x1b_Gi=31;OK\x1b\\"}).kitty_frames);
}

// The first parameter is the terminal's class, not a feature. So 62;4 has sixels, while 4;6 has
// none although it starts with a 4, and the 4 inside 64 does not count either. A reply of this
// kind sets `complete` even when it lists nothing.
TEST(TerminalReplies, AFourAmongTheDeviceFeaturesMeansSixels) {
    struct Case {
        std::string reply;
        bool sixel;
    };
    for (const Case& c : {Case{"\x1b[?63;1;2;4;6;9;15;22c", true}, // VT340
                          Case{"\x1b[?62;4c", true}, Case{"\x1b[?64;1;2;6;22c", false},
                          Case{"\x1b[?1;2c", false}, // tmux, VT100 class
                          Case{"\x1b[?4;6c", false}, Case{"\x1b[?c", false}}) {
        const TerminalAnswers answers = answers_to({c.reply});
        EXPECT_EQ(answers.sixel, c.sixel) << c.reply.substr(1);
        EXPECT_TRUE(answers.complete) << c.reply.substr(1);
    }
}

TEST(TerminalReplies, WindowSizeInPixelsAndWhatIsNotAnAnswer) {
    // The reply gives the height before the width: 312 is the height, 480 the width.
    const TerminalAnswers answers = answers_to({"\x1b[4;312;480t"});
    EXPECT_EQ(answers.pixel_width, 480);
    EXPECT_EQ(answers.pixel_height, 312);
    EXPECT_FALSE(answers.complete);
    // In turn: a report whose first number is 8 and not 4, a height that is no number, a missing
    // width, and a reply with another final letter. Each must leave the answers at their defaults.
    for (const std::string other : {"\x1b[8;24;80t", "\x1b[4;x;480t", "\x1b[4;1t", "\x1b[?1;2u"}) {
        const TerminalAnswers none = answers_to({other});
        EXPECT_EQ(none.pixel_width, 0) << other.substr(1);
        EXPECT_FALSE(none.complete || none.sixel || none.kitty_graphics) << other.substr(1);
    }
}

// A palette answer proves the entry it names exists, so index 255 gives 256 colours and index 15
// gives 16. Capability replies carry names and values in hex: 436f is "Co", 323536 is "256", and
// 3136373737323136 is "16777216", which is 1 << 24. One reply may carry several, separated by
// semicolons. An unfinished string, an index above 255 or a bad hex digit leaves the count at 0.
TEST(TerminalReplies, ColoursThePaletteAndTheCapabilitiesTell) {
    struct Case {
        std::string reply;
        int colours;
        bool direct;
    };
    for (const Case& c : {
             Case{"\x1b]4;255;rgb:eeee/eeee/eeee\x1b\\", 256, false}, // xterm
             Case{"\x1b]4;255;rgb:eeee/eeee/eeee\a", 256, false},
             Case{"\x1b]4;15;rgb:ffff/ffff/ffff\x1b\\", 16, false},
             Case{"\x1b]4;255;rgb:eeee/eeee/eeee", 0, false}, // cut short
             Case{"\x1b]4;300;rgb:eeee/eeee/eeee\x1b\\", 0, false},
             Case{"\x1b]4;255;?\x1b\\", 0, false},
             Case{"\x1bP1+r436f=323536\x1b\\", 256, false}, // Co=256
             Case{"\x1bP1+r436f=3136373737323136\x1b\\", 1 << 24, false},
             Case{"\x1bP1+r524742=382f382f38\x1b\\", 0, true}, // RGB=8/8/8
             Case{"\x1bP1+r524742\x1b\\", 0, true},
             Case{"\x1bP1+r436f=323536;524742\x1b\\", 256, true},
             Case{"\x1bP0+r524742\x1b\\", 0, false}, // not known
             Case{"\x1bP1+r436f=3x\x1b\\", 0, false},
         }) {
        const TerminalAnswers answers = answers_to({c.reply});
        EXPECT_EQ(answers.colours, c.colours) << c.reply.substr(1);
        EXPECT_EQ(answers.direct_colour, c.direct) << c.reply.substr(1);
    }
}

TEST(TerminalReplies, EachTerminalIsAskedOnlyWhatItTakesWithoutATrace) {
    using console::first_questions;
    using console::string_questions;
    struct Case {
        const char* name;
        // What is known before anything is asked. The replies may correct it: a terminal that
        // names itself tmux or screen is treated as a multiplexer even where this says otherwise.
        console::Asking where;
        std::vector<std::string> replies; // to the first round
        // The exact second round, empty where there is nothing to ask; then the closing device
        // attributes request is left out too.
        std::string second;
    };
    // The image query, then the test image: sent, edited with an answer asked for, deleted.
    const std::string kitty = "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\"
                              "\x1b_Ga=t,q=2,i=7530,s=1,v=1,t=d,f=24;AAAA\x1b\\"
                              "\x1b_Ga=f,r=1,i=7530,x=0,y=0,s=1,v=1,t=d,f=24;AAAA\x1b\\"
                              "\x1b_Ga=d,d=I,q=2,i=7530\x1b\\";
    // Palette entry 255, then the capabilities Co and RGB in hex. A multiplexer gets the palette
    // question alone, as the other two are ESC P strings.
    const std::string colours = "\x1b]4;255;?\x1b\\\x1bP+q436f\x1b\\\x1bP+q524742\x1b\\";
    const std::string attributes = "\x1b[?62;22c";
    for (const Case& c : {
             Case{"terminal", {}, {attributes}, kitty + "\x1b[c"},
             Case{"terminal_of_few_colours",
                  {false, false, true},
                  {attributes},
                  kitty + colours + "\x1b[c"},
             // tmux takes ESC _ as its title; screen prints an ESC P string's text.
             Case{"multiplexer", {false, true, true}, {attributes}, "\x1b]4;255;?\x1b\\\x1b[c"},
             Case{"multiplexer_of_many_colours", {false, true, false}, {attributes}, ""},
             Case{"tmux_by_its_own_name",
                  {false, false, true},
                  {"\x1bP>|tmux 3.3a\x1b\\", attributes},
                  "\x1b]4;255;?\x1b\\\x1b[c"},
             Case{"screen_by_its_own_name", {}, {"\x1bP>|screen\x1b\\", attributes}, ""},
             Case{"terminal_by_its_own_name",
                  {},
                  {"\x1bP>|XTerm(379)\x1b\\", attributes},
                  kitty + "\x1b[c"},
             Case{"linux_console", {true, false, false}, {attributes}, ""},
             // No device attributes: not known to take strings unseen.
             Case{"terminal_answering_only_the_cursor_position", {}, {"\x1b[1;3R"}, ""},
             Case{"terminal_answering_nothing", {}, {}, ""},
         }) {
        // Control sequences only, the cursor position report last.
        const console::Questions first = first_questions(c.where);
        const std::string version = c.where.linux_console ? "" : "\x1b[>q";
        // The order matters: the cursor position request comes last, so its answer marks the end
        // of the round, even from a terminal that ignores the others.
        EXPECT_EQ(first.text, version + "\x1b[14t\x1b[5n\x1b[c\x1b[2H\x1b[6n") << c.name;
        EXPECT_TRUE(first.cursor_last) << c.name;
        const console::Questions second = string_questions(c.where, answers_to(c.replies));
        EXPECT_EQ(second.text, c.second) << c.name;
        // The second round ends with the device attributes request instead, so no cursor report is
        // to be expected from it.
        EXPECT_FALSE(second.cursor_last) << c.name;
    }
    // Where the locale says UTF-8, the cursor's place after an e acute, erased at once.
    EXPECT_EQ(first_questions({false, false, false, true}).text,
              "\x1b[>q\x1b[14t\x1b[5n\x1b[c\x1b[2H\xc3\xa9\x1b[6n\x1b[2H\x1b[K");
    // A program that draws no pictures asks nothing about them, nor for the status that paces
    // them: what the terminal is, what it decodes, its colours.
    console::Asking text{false, false, true, true};
    // Without pictures the first round loses the pixel size and status requests, and the second
    // loses the kitty commands but keeps the colour questions.
    text.pictures = false;
    EXPECT_EQ(first_questions(text).text, "\x1b[>q\x1b[c\x1b[2H\xc3\xa9\x1b[6n\x1b[2H\x1b[K");
    EXPECT_EQ(string_questions(text, answers_to({attributes})).text, colours + "\x1b[c");
}

// The e acute is written from column 1 and takes two bytes. Decoded as one character it leaves the
// cursor in column 2; taken as two, in column 3. Column 1 does not count as decoding either. A
// column of 0 means no report came.
TEST(TerminalReplies, WhatTheTerminalIsAndWhetherItDecodesUtf8) {
    struct Case {
        std::vector<std::string> replies;
        bool status;
        int column;
        bool utf8;
        bool multiplexer;
    };
    for (const Case& c : {
             Case{{"\x1b[0n", "\x1b[2;2R"}, true, 2, true, false},
             Case{{"\x1b[3n", "\x1b[2;3R"}, true, 3, false, false}, // e acute as two characters
             Case{{"\x1b[2;1R"}, false, 1, false, false},
             Case{{}, false, 0, true, false}, // nothing told: the locale's word stands
             Case{{"\x1bP>|tmux 3.3a\x1b\\"}, false, 0, true, true},
             Case{{"\x1bP>|screen 4.9\x1b\\"}, false, 0, true, true},
             Case{{"\x1bP>|kitty(0.26.5)\x1b\\", "\x1b[5n"}, false, 0, true, false},
             Case{{"\x1bP>|tmux 3.3a"}, false, 0, true, false}, // cut short
         }) {
        const TerminalAnswers answers = answers_to(c.replies);
        // The case without replies has no first element to label it with. Elsewhere the leading
        // ESC is cut off so that a failure message does not start a sequence on the terminal
        // showing it.
        const std::string first = c.replies.empty() ? "" : c.replies[0].substr(1);
        EXPECT_EQ(answers.status, c.status) << first;
        EXPECT_EQ(answers.cursor_column, c.column) << first;
        EXPECT_EQ(answers.decodes_utf8(), c.utf8) << first;
        EXPECT_EQ(answers.multiplexer(), c.multiplexer) << first;
    }
}
} // namespace
