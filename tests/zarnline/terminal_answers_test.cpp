// zarnline on a pseudo-terminal whose far end answers its questions as a scripted terminal
// does: late, long, in pieces, or in a flood. No answer is ever taken for a key: the program
// keeps drawing until a real key, which ends it soon whatever the answers do.
#include "tests/support/scripted_terminal.h"

#include <algorithm>
#include <chrono>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using test_support::Answer;
using test_support::Clock;
using test_support::ScriptedTerminal;

const std::string kitty_query_start = "\x1b_Gi=31,s=1,v=1,a=q";
const std::string kitty_ok = "\x1b_Gi=31;OK\x1b\\";

// ";1;2;...", as long a list of parameters as wanted.
std::string parameters(std::size_t bytes) {
    std::string text;
    for (int i = 1; text.size() + 2 <= bytes; ++i)
        text.append(";").append(std::to_string(i % 10));
    return text;
}

bool has_braille(const std::string& out) {
    for (std::size_t at = out.find('\xe2'); at != std::string::npos && at + 1 < out.size();
         at = out.find('\xe2', at + 1))
        if (out[at + 1] >= '\xa0' && out[at + 1] <= '\xa3') return true;
    return false;
}

// The program keeps drawing for `running` without a key, and then a key ends it with 0 promptly,
// counted from when the key went out after everything before it; a flood stops there. (A key
// swallowed or held up behind the answers breaks the bound; how soon it really ends, the
// benchmarks measure.)
void expect_only_a_key_ends_it(ScriptedTerminal& terminal, std::chrono::milliseconds running,
                               std::string key = "q") {
    EXPECT_EQ(terminal.exit_status(running), -1) << "it ended without a key";
    terminal.send(key, true);
    const auto pressed = terminal.sent_at();
    const int status = terminal.exit_status(test_support::patiently);
    const auto took = Clock::now() - pressed;
    const auto limit = test_support::promptly;
    EXPECT_TRUE(status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "status " << status;
    EXPECT_LT(took, limit) << std::chrono::duration_cast<std::chrono::milliseconds>(took).count()
                           << " ms from the key to the end";
    EXPECT_TRUE(terminal.took("\x1b[?1049l")) << "the main screen came back";
}

TEST(TerminalAnswers, KittyAnsweringEverything400MsLateStillGetsPictures) {
    ScriptedTerminal terminal({{kitty_query_start, kitty_ok, 400ms},
                               {"\x1b[c", "\x1b[?62;22c", 400ms},
                               {"\x1b[5n", "\x1b[0n", 400ms}});
    ASSERT_TRUE(terminal.opened());
    terminal.start(ZARNLINE_PATH, "xterm-kitty");
    EXPECT_TRUE(terminal.wait_for([&] { return terminal.took_locked("\x1b_Ga=T,"); },
                                  test_support::patiently))
        << "a kitty picture";
    ASSERT_EQ(terminal.exit_status(0ms), -1) << "it ended without a key";
    EXPECT_FALSE(has_braille(terminal.taken())) << "braille instead of the picture";
    expect_only_a_key_ends_it(terminal, 0ms);
}

TEST(TerminalAnswers, ImagesWithoutEditsAndSixelsGetWholeKittyPicturesAtAWholeMultiple) {
    // As Konsole answers: kitty images but no edit of the test image, sixels, and its window
    // of 880 x 504 pixels. Partial sixels tear there; whole pictures twice the screen fit.
    ScriptedTerminal terminal({{kitty_query_start, kitty_ok},
                               {"\x1b[14t", "\x1b[4;504;880t"},
                               {"\x1b[c", "\x1b[?62;1;4c"},
                               {"\x1b[5n", "\x1b[0n"}});
    ASSERT_TRUE(terminal.opened());
    terminal.start(ZARNLINE_PATH, "xterm-256color");
    ASSERT_TRUE(
        terminal.wait_for([&] { return terminal.took_locked("a=T,q=2,f=24,o=z,C=1,s=640,v=480,"); },
                          test_support::patiently));
    ASSERT_EQ(terminal.exit_status(500ms), -1) << "it ended without a key";
    const std::string drawn = terminal.taken();
    EXPECT_EQ(drawn.find("\x1bP0;1;0q"), std::string::npos) << "sixels";
    EXPECT_EQ(drawn.find("a=f,r=1,q=2,"), std::string::npos) << "edits it does not apply";
    EXPECT_FALSE(has_braille(drawn));
    expect_only_a_key_ends_it(terminal, 0ms);
}

TEST(TerminalAnswers, AKeyPressedWhileTheAnswersAreAwaitedEndsItOnceTheyAreIn) {
    // Escape, whose lone ESC could begin an answer, and a plain key.
    for (const std::string key : {"\x1b", "q"}) {
        ScriptedTerminal terminal({{kitty_query_start, kitty_ok, 400ms},
                                   {"\x1b[c", "\x1b[?62;22c", 400ms},
                                   {"\x1b[5n", "\x1b[0n", 400ms}});
        ASSERT_TRUE(terminal.opened());
        terminal.start(ZARNLINE_PATH, "xterm-kitty");
        ASSERT_TRUE(terminal.wait_for([&] { return terminal.took_locked("\x1b[c"); },
                                      test_support::patiently));
        terminal.send(key);
        const auto pressed = terminal.sent_at();
        const int status = terminal.exit_status(test_support::patiently);
        EXPECT_TRUE(status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << "status " << status;
        EXPECT_LT(Clock::now() - pressed, test_support::promptly)
            << "the answers came 400 ms after the key";
    }
}

TEST(TerminalAnswers, AnswersOfAnyLengthAreNeverKeys) {
    // xterm's own answer to the device attributes is 35 bytes; the other is 300.
    for (const std::string& attributes : {std::string("\x1b[?64;1;2;6;9;15;16;17;18;21;22;28c"),
                                          "\x1b[?62" + parameters(300 - 6) + "c"}) {
        SCOPED_TRACE(attributes.size());
        ScriptedTerminal terminal({{"\x1b[c", attributes}, {"\x1b[5n", "\x1b[0n"}});
        ASSERT_TRUE(terminal.opened());
        terminal.start(ZARNLINE_PATH, "xterm-256color");
        // The same answers again, unasked, between frames.
        ASSERT_EQ(terminal.exit_status(500ms), -1) << "it ended without a key";
        terminal.send(attributes + "\x1b[4;" + parameters(280) + "t" + attributes);
        expect_only_a_key_ends_it(terminal, 1000ms);
    }
}

TEST(TerminalAnswers, PlainXtermGetsItsPaletteOf256Colours) {
    ScriptedTerminal terminal({{"\x1b]4;255;?\x1b\\", "\x1b]4;255;rgb:eeee/eeee/eeee\x1b\\"},
                               {"\x1b[c", "\x1b[?64;1;2;6;9;15;16;17;18;21;22;28c"},
                               {"\x1b[5n", "\x1b[0n"}});
    ASSERT_TRUE(terminal.opened());
    terminal.start(ZARNLINE_PATH, "xterm");
    ASSERT_EQ(terminal.exit_status(1000ms), -1) << "it ended without a key";
    EXPECT_TRUE(
        terminal.wait_for([&] { return terminal.took_locked("38;5;"); }, test_support::patiently))
        << "256-colour codes";
    expect_only_a_key_ends_it(terminal, 0ms);
}

TEST(TerminalAnswers, AnAnswerInPiecesIsNoKey) {
    // The status answer cut after ESC [ 0, its end 80 ms later; the device attributes cut
    // across the end of the start-up wait.
    ScriptedTerminal terminal(
        {{"\x1b[c", "\x1b[?62;22c", 1400ms, {4}, 300ms}, {"\x1b[5n", "\x1b[0n", 0ms, {3}, 80ms}});
    ASSERT_TRUE(terminal.opened());
    terminal.start(ZARNLINE_PATH, "xterm-256color");
    // Drawing begins once the start-up wait is over, however slow the machine.
    terminal.wait_for([&] { return terminal.took_locked("\x1b[5n"); }, test_support::patiently);
    expect_only_a_key_ends_it(terminal, 3000ms);
    EXPECT_TRUE(terminal.took("\x1b[5n")) << "the device attributes were taken as an answer";
}

TEST(TerminalAnswers, AFloodOfAnswersDelaysNoKey) {
    ScriptedTerminal terminal({{"\x1b[c", "\x1b[?62;22c"}, {"\x1b[5n", "\x1b[0n"}});
    ASSERT_TRUE(terminal.opened());
    terminal.start(ZARNLINE_PATH, "xterm-256color");
    ASSERT_EQ(terminal.exit_status(500ms), -1);
    terminal.flood([] {
        std::string answers;
        for (int i = 0; i < 256; ++i)
            answers += kitty_ok;
        return answers;
    });
    expect_only_a_key_ends_it(terminal, 1000ms);
}

TEST(TerminalAnswers, AnEndlessAnswerSwallowsNoKeyThatNoAnswerHolds) {
    ScriptedTerminal terminal({{"\x1b[c", "\x1b[?62;22c"}, {"\x1b[5n", "\x1b[0n"}});
    ASSERT_TRUE(terminal.opened());
    terminal.start(ZARNLINE_PATH, "xterm-256color");
    ASSERT_EQ(terminal.exit_status(500ms), -1);
    terminal.mute(); // a terminal does not answer inside its own string
    terminal.send("\x1b_G");
    terminal.flood([] { return std::string(4096, 'A'); });
    // The status answer owed is waited for at the end, for a second at most.
    expect_only_a_key_ends_it(terminal, 1000ms, "\r"); // Enter
}

// What terminals send that is not a key, unasked, between frames: reports of the cursor, of
// focus and of the mouse, the marks around a paste, OSC strings, answers in their 8-bit forms
// and answers with a control byte inside. None of it ends the run; a key does.
TEST(TerminalAnswers, WhatIsNotAKeyNeverEndsIt) {
    const std::string not_keys[] = {
        "\x1b[12;40R",
        "\x1b[I\x1b[O",
        "\x1b[<0;10;5M\x1b[<0;10;5m\x1b[M !!\x1b[32;10;5M",
        "\x1b[200~\x1b[201~",
        "\x1b]11;rgb:0000/0000/0000\x1b\\\x1b]lzarn\x1b\\",
        "\x9b?62;22c\x9b"
        "0n\x9fGi=31;OK\x9c\x90>|XTerm(379)\x9c",
        "\x1b[?62;\r22c\x1b_Gi=31;\x03OK\x1b\\",
    };
    for (const std::string& bytes : not_keys) {
        SCOPED_TRACE(testing::PrintToString(bytes));
        ScriptedTerminal terminal({{"\x1b[c", "\x1b[?62;22c"}, {"\x1b[5n", "\x1b[0n"}});
        ASSERT_TRUE(terminal.opened());
        terminal.start(ZARNLINE_PATH, "xterm-256color");
        ASSERT_EQ(terminal.exit_status(300ms), -1) << "it ended without a key";
        terminal.send(bytes);
        expect_only_a_key_ends_it(terminal, 500ms);
    }
}

// A terminal that answers the status requests after the drawings 0.8 s late, each answer in
// two pieces: a late answer is its own question's, so the next answer's ESC is never the Escape
// key, and the answers still owed at the end are read before it, none left for the shell.
TEST(TerminalAnswers, LateAnswersInPiecesAreReadAsAnswersAndNoneReachesTheShell) {
    ScriptedTerminal terminal({{"\x1b[14t\x1b[5n", "\x1b[0n"},
                               {"\x1b[c", "\x1b[?62;22c"},
                               {"\x1b[6n", "\x1b[2;2R"},
                               {"\x1b[?2026l\x1b[5n", "\x1b[0n", 800ms, {1}, 100ms}});
    ASSERT_TRUE(terminal.opened());
    terminal.start(ZARNLINE_PATH, "xterm-256color");
    ASSERT_TRUE(terminal.wait_for([&] { return terminal.took_locked("\x1b[?2026l"); },
                                  test_support::patiently));
    expect_only_a_key_ends_it(terminal, 3000ms);
    terminal.sent_at(); // every answer the terminal still had to give is out
    EXPECT_EQ(terminal.left_for_the_shell(), "");
}

// A terminal that never answers the status request, but the device attributes and the cursor
// position: the drawings are paced by the cursor position, and the status request is not asked
// again after the start.
TEST(TerminalAnswers, ATerminalThatNeverAnswersTheStatusIsPacedByTheCursorPosition) {
    ScriptedTerminal terminal({{"\x1b[c", "\x1b[?62;22c"}, {"\x1b[6n", "\x1b[2;2R"}});
    ASSERT_TRUE(terminal.opened());
    terminal.start(ZARNLINE_PATH, "xterm-256color");
    ASSERT_TRUE(terminal.wait_for([&] { return terminal.took_locked("\x1b[?2026l"); },
                                  test_support::patiently));
    expect_only_a_key_ends_it(terminal, 1500ms);
    const std::string out = terminal.taken();
    const auto count = [&](std::string_view text) {
        int found = 0;
        for (auto at = out.find(text); at != std::string::npos; at = out.find(text, at + 1))
            ++found;
        return found;
    };
    EXPECT_EQ(count("\x1b[5n"), 1) << "the status request asked again";
    EXPECT_GT(count("\x1b[6n"), 2) << "the drawings were not paced by the cursor position";
}

// A terminal that does not decode UTF-8 and answers nothing but the cursor position: the start
// waits for that answer alone, and the picture is drawn without UTF-8 characters.
TEST(TerminalAnswers, ATerminalWithoutUtf8GetsNoUtf8AndTheStartWaitsForItsOnlyAnswer) {
    ScriptedTerminal terminal(std::vector<Answer>{{"\x1b[6n", "\x1b[2;3R"}});
    ASSERT_TRUE(terminal.opened());
    terminal.start(ZARNLINE_PATH, "xterm-256color");
    ASSERT_TRUE(terminal.wait_for([&] { return terminal.took_locked("\x1b[6n"); },
                                  test_support::patiently));
    const auto asked = Clock::now();
    ASSERT_TRUE(terminal.wait_for([&] { return terminal.took_locked("\x1b[?2026h"); },
                                  test_support::patiently));
    EXPECT_LT(Clock::now() - asked, 1000ms) << "the start sat out its limit";
    expect_only_a_key_ends_it(terminal, 500ms);
    const std::string out = terminal.taken();
    const std::string drawn = out.substr(out.find("\x1b[?2026h"));
    EXPECT_TRUE(std::none_of(drawn.begin(), drawn.end(), [](char c) {
        return static_cast<unsigned char>(c) >= 0x80;
    })) << "UTF-8 drawn for a terminal that shows it as Latin-1";
}

// tmux reached over ssh: TERM names xterm, TMUX is not set, and tmux says what it is. No string
// it would take as the pane's title goes to it.
TEST(TerminalAnswers, TmuxReachedOverSshIsAskedNoStringItWouldShow) {
    ScriptedTerminal terminal({{"\x1b[>q", "\x1bP>|tmux 3.3a\x1b\\"},
                               {"\x1b[5n", "\x1b[0n"},
                               {"\x1b[c", "\x1b[?1;2c"},
                               {"\x1b[6n", "\x1b[2;2R"}});
    ASSERT_TRUE(terminal.opened());
    terminal.start(ZARNLINE_PATH, "xterm-256color");
    expect_only_a_key_ends_it(terminal, 1000ms);
    EXPECT_FALSE(terminal.took("\x1b_G")) << "the kitty query became the pane's title";
    EXPECT_TRUE(terminal.took("\x1b[?2026h")) << "no picture";
}

} // namespace
