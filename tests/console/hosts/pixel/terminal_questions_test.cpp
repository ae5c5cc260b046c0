/*
 * Takes TerminalQuestions through a resize and checks the question it sends, the size it holds
 * until the answer comes, and which replies call for a redraw. A fake terminal hands over its size
 * through a callback, so a test can change its rows, columns and kernel pixels between calls. The
 * guess used while an answer is awaited is also tested on its own, from a size before and a size
 * after.
 */
#include "console/hosts/pixel/terminal_questions.h"

#include <gtest/gtest.h>
#include <string>

namespace {

using console::TerminalQuestions;
using console::TerminalSize;

// A terminal of `rows` x `columns` whose kernel tells `kernel_width` x `kernel_height` pixels
// (0: none), as terminal_size reads it.
struct FakeTerminal {
    int rows = 25, columns = 80, kernel_width = 0, kernel_height = 0;

    // The callback keeps a pointer to this object, so the FakeTerminal must outlive the returned
    // questions and stay where it is. In return, fields changed later are seen at the next read.
    TerminalQuestions questions() {
        return TerminalQuestions([this](int answered_width, int answered_height) {
            if (kernel_width > 0)
                return console::checked_size(rows, columns, kernel_width, kernel_height);
            return console::checked_size(rows, columns, answered_width, answered_height);
        });
    }
};

TEST(TerminalQuestions, AfterAResizeAsksThePixelsOnlyWhereOnlyTheTerminalTellsThem) {
    struct Case {
        const char* what;
        const char* start_answer; // to the start-up questions
        int kernel_width, kernel_height;
        std::string asked;      // after the resize to 200 x 60
        TerminalSize meanwhile; // until the answer comes
        const char* answer;
        bool redraw;
        TerminalSize after;
    };
    // Sizes are rows, columns, width, height, but the reply puts height before width: 4;400;640 is
    // 640 x 400 pixels, so 25 x 80 has cells of 8 x 16. At 60 x 200 these give the guess 1600 x
    // 960; the answer's 780 differs from it, which shows that the answer replaced the guess.
    const Case cases[] = {
        {"the kernel tells the pixels: nothing asked",
         "\x1b[4;400;640t",
         1600,
         960,
         "",
         {60, 200, 1600, 960},
         "\x1b[4;780;1600t",
         false,
         {60, 200, 1600, 960}},
        {"only the terminal told them: asked again, the cells as large as they were",
         "\x1b[4;400;640t",
         0,
         0,
         "\x1b[14t",
         {60, 200, 1600, 960},
         "\x1b[4;780;1600t",
         true,
         {60, 200, 1600, 780}},
        {"another answer is not the one asked for",
         "\x1b[4;400;640t",
         0,
         0,
         "\x1b[14t",
         {60, 200, 1600, 960},
         "\x1b[0n",
         false,
         {60, 200, 1600, 960}},
        {"never told: nothing asked, nothing guessed",
         "",
         0,
         0,
         "",
         {60, 200, 0, 0},
         "\x1b[4;780;1600t",
         false,
         {60, 200, 0, 0}},
    };
    for (const Case& c : cases) {
        FakeTerminal terminal;
        TerminalQuestions questions = terminal.questions();
        // The answer and the size must go in while the terminal is still 25 x 80, because the 8 x
        // 16 cells expected after the resize come from them.
        questions.take_reply(c.start_answer);
        questions.read_size();
        terminal.rows = 60;
        terminal.columns = 200;
        terminal.kernel_width = c.kernel_width;
        terminal.kernel_height = c.kernel_height;
        EXPECT_EQ(std::string(questions.resized()), c.asked) << c.what;
        EXPECT_EQ(questions.size(), c.meanwhile) << c.what;
        EXPECT_EQ(questions.take_reply(c.answer), c.redraw) << c.what;
        EXPECT_EQ(questions.size(), c.after) << c.what;
        // The question stands until its answer comes, and only that one answer redraws.
        const bool still_asked = !c.asked.empty() && !c.redraw;
        // True only for the third case, where the reply 0n left the question open. In the second
        // the 780 x 1600 answer has already used it up, and in the others nothing was asked.
        EXPECT_EQ(questions.take_reply("\x1b[4;100;100t"), still_asked) << c.what;
    }
}

TEST(TerminalQuestions, TheGuessKeepsTheCellsShapeOrKnowsNothing) {
    struct Case {
        TerminalSize before, now, guessed;
    };
    // The cell is rounded before it is multiplied: 484 / 80 gives 6 and 160 columns give 960,
    // where scaling the whole width would give 968. If either pixel measure before is 0, the new
    // size comes back as it was, even with its own 5 x 5.
    const Case cases[] = {
        {{25, 80, 640, 400}, {60, 200, 0, 0}, {60, 200, 1600, 960}},
        {{24, 80, 484, 316}, {48, 160, 0, 0}, {48, 160, 960, 624}}, // cells of 6 x 13, rounded
        {{25, 80, 0, 0}, {60, 200, 0, 0}, {60, 200, 0, 0}},
        {{25, 80, 640, 0}, {60, 200, 5, 5}, {60, 200, 5, 5}},
        {{25, 80, 640, 400}, {500, 1000, 0, 0}, {500, 1000, 8000, 8000}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(console::guessed_size(c.before, c.now), c.guessed)
            << c.before.columns << " x " << c.before.rows << " to " << c.now.columns;
}

} // namespace
