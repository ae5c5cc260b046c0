/*
 * Checks text output from the pure functions up to whole programs. render_text, plain_text,
 * shows_all and text_lines are given a TextScreen and compared with exact bytes, or replayed on a
 * VirtualTerminal where the screen is large or random. A ShownText carries what a terminal already
 * shows from one render_text call to the next, so each terminal needs its own. Then small programs
 * run on a TextTerminalHost over a file or a pty, sharing globals with their tests because they
 * take no arguments. Last, TerminalSession is driven directly. Tests that stop a process fork
 * first, so the runner itself keeps going.
 */
#include "console/console.h"
#include "console/hosts/text/text_presenter.h"
#include "console/hosts/text/text_terminal_host.h"
#include "console/model/cp437.h"
#include "console/system/signals.h"
#include "console/terminal/terminal_session.h"
#include "tests/support/pty.h"
#include "tests/support/virtual_terminal.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <random>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using console::render_text;
using console::ShownText;
using console::TerminalCharacters;
using console::TextCell;
using console::TextScreen;
using namespace std::chrono_literals;
using test_support::Pty;
using test_support::VirtualTerminal;

const TerminalCharacters& utf8() {
    // Built at the first call and then shared, so the reference stays valid for the whole run.
    static const TerminalCharacters glyphs("UTF-8");
    return glyphs;
}

// The ANSI colour a PC colour should arrive as.
int ansi(int pc) {
    // PC colours have blue in bit 0 and red in bit 2, ANSI the other way round; bit 3, brightness,
    // is carried over. So 1 becomes 4, and 14 is order[6] + 8 = 11.
    constexpr int order[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    return order[pc & 7] + (pc & 8);
}

// Every cell of the terminal that the model covers shows the model's cell.
void expect_terminal_shows(const VirtualTerminal& vt, const TextScreen& screen) {
    int wrong = 0;
    // The smaller of the two sizes bounds each loop, so terminals both smaller and larger than the
    // model can be checked.
    for (int row = 1; row <= std::min(vt.rows(), console::text_rows); ++row) {
        for (int column = 1; column <= std::min(vt.columns(), console::text_columns); ++column) {
            const TextCell& cell = screen.at(row, column);
            const test_support::VtCell& shown = vt.at(row, column);
            const bool same = shown.ch == console::cp437_to_unicode(cell.code) &&
                              shown.foreground == ansi(cell.foreground) &&
                              shown.background == ansi(cell.background);
            // The count goes up for each wrong cell, but only the first five are listed, so a
            // badly wrong screen does not flood the log.
            if (!same && ++wrong <= 5) {
                ADD_FAILURE() << "row " << row << " column " << column;
            }
        }
    }
    EXPECT_EQ(wrong, 0);
}

TextScreen random_screen(std::mt19937& random) {
    TextScreen screen;
    // An array of chars without a terminator, so sizeof is the number of choices, 8. Where char is
    // signed, '\xDB' is negative; the cast below brings it back to 0xDB.
    const char codes[] = {' ', 'A', 'z', '7', '\xDB', '\xC4', '\xB3', '\xDF'};
    for (TextCell& cell : screen.cells) {
        cell.code = static_cast<std::uint8_t>(codes[random() % sizeof codes]);
        cell.foreground = static_cast<std::uint8_t>(random() % 16);
        // Backgrounds stop at 7, while foregrounds use all 16 colours.
        cell.background = static_cast<std::uint8_t>(random() % 8);
    }
    return screen;
}

TEST(RenderText, WritesTheExactBytesForASmallTerminal) {
    TextScreen screen;
    ShownText shown;
    // A first draw is whole: every cell, colours set once, a move only where a row starts.
    EXPECT_EQ(render_text(screen, shown, 2, 3, utf8()), "\x1b[H\x1b[37;40m   \x1b[2H   ");
    // The first call recorded its picture in shown, so with no cell changed there is nothing to
    // send.
    EXPECT_EQ(render_text(screen, shown, 2, 3, utf8()), "");

    screen.at(1, 2) = {'A', 15, 1};
    // One changed cell costs one move and its colours: 15 is bright white, 90 + 7 = 97, and
    // background 1 is ANSI 4, giving 44.
    EXPECT_EQ(render_text(screen, shown, 2, 3, utf8()), "\x1b[1;2H\x1b[97;44mA");

    // Only the background changes; the next row is a return and a line feed away, a cell
    // skipped on the same row a step forward.
    screen.at(2, 1) = {0xDB, 15, 4};
    // Column 2 between these two is left unchanged, which is what makes the step forward
    // necessary. Foreground 15 is still in force from the call before, so just 41 is sent, for
    // red, PC colour 4.
    screen.at(2, 3) = {0xC4, 15, 4};
    EXPECT_EQ(render_text(screen, shown, 2, 3, utf8()),
              "\r\n\x1b[41m\xE2\x96\x88\x1b[C\xE2\x94\x80");
}

TEST(RenderText, WritesAFullBlockAsABlankOnItsColourWhereTheSetLacksIt) {
    TextScreen screen;
    ShownText shown;
    const TerminalCharacters ascii("ANSI_X3.4-1968");
    // The result is dropped on purpose: this call just fills shown, so that the next one returns
    // the changes alone.
    render_text(screen, shown, 1, 3, ascii);
    screen.at(1, 1) = {0xDB, 14, 2}; // a yellow block on green
    screen.at(1, 2) = {0xC4, 7, 1};  // the rule line
    // Without a block glyph the cell's foreground has to become its background: 14 is ANSI 11,
    // sent as 100 + 3 = 103. The green behind it would be hidden by a full block and is not sent.
    // The rule becomes a hyphen in foreground 7, still in force from the first draw, so 44 is
    // enough.
    EXPECT_EQ(render_text(screen, shown, 1, 3, ascii), "\x1b[H\x1b[103m \x1b[44m-");
    EXPECT_TRUE(TerminalCharacters("CP437").has(U'\u2588')) << "code page 437 has the block";
}

TEST(RenderText, WithoutColourCardsStandOutInReverseVideo) {
    TextScreen screen;
    for (TextCell& cell : screen.cells)
        cell = {' ', 15, 1};         // the blue ground
    screen.at(1, 1) = {0xDB, 14, 2}; // a card: a block and a blank
    screen.at(1, 2) = {' ', 14, 2};
    screen.at(1, 3) = {'7', 7, 1}; // its number, on the ground
    ShownText shown;
    const std::string bytes = render_text(screen, shown, 1, 3, utf8(), true);
    // The block turns into a reversed blank, and the card's own blank into a light shade (U+2591),
    // so both halves stand out from the ground without any colour code. The literal is split
    // before the 7 because a hex escape takes in every hex digit that follows it.
    EXPECT_EQ(bytes, "\x1b[H\x1b[7m \x1b[27m\xE2\x96\x91"
                     "7");
}

TEST(RenderText, MapsThePcColoursOntoAnsiOrder) {
    struct Case {
        int foreground, background;
        const char* sgr;
    };
    // The eight base colours come as 30 to 37 and 40 to 47, bright foregrounds as 90 to 97. For 14
    // on 2, 14 & 7 = 6 maps to 3 and gives 93, and 2 stays 2 and gives 42.
    const Case cases[] = {
        {0, 0, "30;40"},  {1, 1, "34;44"},  {2, 2, "32;42"},  {3, 3, "36;46"},
        {4, 4, "31;41"},  {5, 5, "35;45"},  {6, 6, "33;43"},  {7, 7, "37;47"},
        {8, 0, "90;40"},  {9, 0, "94;40"},  {12, 0, "91;40"}, {14, 2, "93;42"},
        {15, 1, "97;44"}, {11, 0, "96;40"}, {13, 0, "95;40"}, {10, 0, "92;40"},
    };
    for (const Case& c : cases) {
        TextScreen screen;
        screen.at(1, 1) = {'x', static_cast<std::uint8_t>(c.foreground),
                           static_cast<std::uint8_t>(c.background)};
        // A new ShownText for each case, so both colours have to be sent and none is left over
        // from the case before.
        ShownText shown;
        EXPECT_EQ(render_text(screen, shown, 1, 1, utf8()),
                  std::string("\x1b[H\x1b[") + c.sgr + "mx")
            << c.foreground << " on " << c.background;
    }
}

TEST(RenderText, ReplayedFullAndIncrementalDrawsEndOnTheModel) {
    // The fixed seed gives the same screens on every run, so a failure can be repeated.
    std::mt19937 random(7);
    VirtualTerminal vt(25, 80); // autowrap on: the draw must not rely on it being off
    ShownText shown;
    TextScreen screen = random_screen(random);
    vt.feed(render_text(screen, shown, 25, 80, utf8()));
    expect_terminal_shows(vt, screen);

    for (int step = 0; step < 20; ++step) {
        for (int change = 0; change < 40; ++change) {
            TextCell& cell = screen.cells[random() % screen.cells.size()];
            // Builds a whole random screen to take one cell from it; slow, but the cell follows
            // the same choice of codes and colours as the first picture.
            cell = random_screen(random).cells[0];
        }
        vt.feed(render_text(screen, shown, 25, 80, utf8()));
    }
    // Checked after 20 steps of 40 changes. If shown ever held something the terminal did not
    // show, later draws would leave that cell out and the difference would last until here.
    expect_terminal_shows(vt, screen);
    // The corner cell (25, 80) is where a careless draw would scroll: with autowrap on, one more
    // character after it moves the whole picture up.
    EXPECT_EQ(vt.scrolls(), 0);
    EXPECT_EQ(vt.unknown_sequences(), 0);

    // The same as drawing the final picture afresh.
    VirtualTerminal fresh(25, 80);
    // The second terminal starts empty, so it needs its own empty record; with the used one,
    // render_text would return nothing to draw.
    ShownText fresh_shown;
    fresh.feed(render_text(screen, fresh_shown, 25, 80, utf8()));
    for (int row = 1; row <= 25; ++row)
        EXPECT_EQ(vt.row_text(row), fresh.row_text(row)) << "row " << row;
}

TEST(RenderText, ClipsToTheTerminalWithoutScrollingOrStrayCells) {
    std::mt19937 random(11);
    const TextScreen screen = random_screen(random);
    struct Size {
        int rows, columns;
    };
    // Smaller both ways, a single cell, one short in each direction, and larger than the board.
    for (const Size size : {Size{10, 40}, Size{1, 1}, Size{24, 79}, Size{30, 100}}) {
        VirtualTerminal vt(size.rows, size.columns);
        ShownText shown;
        vt.feed(render_text(screen, shown, size.rows, size.columns, utf8()));
        expect_terminal_shows(vt, screen);
        EXPECT_EQ(vt.scrolls(), 0) << size.rows << "x" << size.columns;
        // Beyond the board the terminal keeps what it had.
        for (int row = 1; row <= size.rows; ++row) {
            for (int column = 1; column <= size.columns; ++column) {
                if (row <= 25 && column <= 80) continue;
                // A default VtCell is one that was never written, so this catches any cell drawn
                // or coloured outside the model.
                EXPECT_EQ(vt.at(row, column), test_support::VtCell{}) << row << "," << column;
            }
        }
    }
}

TEST(PlainText, TrimsTrailingBlanksAndEmptyRows) {
    TextScreen screen;
    EXPECT_EQ(console::plain_text(screen), "");
    screen.at(2, 3) = {0xDB, 14, 2};
    screen.at(2, 4) = {' ', 1, 4}; // a coloured blank is still a blank
    screen.at(4, 80) = {'x', 7, 0};
    // Row 1 is empty and leaves just its line feed; row 2 keeps its two leading blanks and the
    // block; row 3 is empty again. Row 4 needs 79 blanks to reach column 80, and the rows below it
    // leave nothing.
    EXPECT_EQ(console::plain_text(screen), "\n  \xE2\x96\x88\n\n" + std::string(79, ' ') + "x\n");
}

// A screen on the blue ground with a yellow card (a block and a blank) at row 3, columns 5
// and 6, and its number below it.
TextScreen card_screen() {
    TextScreen screen;
    for (TextCell& cell : screen.cells)
        cell = {' ', 7, 1};
    screen.at(3, 5) = {0xDB, 14, 2};
    screen.at(3, 6) = {' ', 14, 2};
    screen.at(4, 6) = {'1', 7, 1};
    return screen;
}

// The card and its number reach row 4 and column 6, so 4 x 6 is the smallest size that holds them.
// Three rows lose the number; five columns lose the number and the card's blank, which counts
// because its colour is not the ground's.
TEST(ShowsAll, NothingButTheGroundMayLieOutsideTheTerminal) {
    const TextScreen screen = card_screen();
    struct {
        int rows, columns;
        bool all;
    } const cases[] = {{25, 80, true}, {4, 6, true},  {3, 80, false},
                       {25, 5, false}, {1, 1, false}, {4, 7, true}};
    for (const auto& c : cases)
        EXPECT_EQ(console::shows_all(screen, c.rows, c.columns), c.all)
            << c.rows << " x " << c.columns;
    EXPECT_TRUE(console::shows_all(TextScreen{}, 1, 1)) << "an empty screen fits anywhere";
}

TEST(TextLines, TheUsedRowsLessTheCommonMarginInTheirColours) {
    // The card starts in column 5 and the number in column 6, so four columns are common margin
    // and the number keeps one blank before it.
    const TextScreen screen = card_screen();
    // Rows 3 and 4, four columns of ground left out; the card's blank is kept, the ground
    // after the last character is not.
    EXPECT_EQ(console::text_lines(screen, utf8(), false), "\x1b[93;42m\xE2\x96\x88 \x1b[0m\r\n"
                                                          "\x1b[37;44m 1\x1b[0m\r\n");
    // The block's blank needs just a background, 103; the card's blank then sends both colours, as
    // no foreground has been set yet. Each row ends with a reset, so the next one has to name its
    // colours again.
    EXPECT_EQ(console::text_lines(screen, TerminalCharacters("ANSI_X3.4-1968"), false),
              "\x1b[103m \x1b[93;42m \x1b[0m\r\n\x1b[37;44m 1\x1b[0m\r\n")
        << "a block the set lacks is a blank on its colour";
    EXPECT_EQ(console::text_lines(screen, utf8(), true), "\x1b[7m \x1b[27m\xE2\x96\x91\r\n 1\r\n")
        << "without colour the card stands out as render_text has it";
    // With no used row there is no output at all, not even a line end or a reset.
    EXPECT_EQ(console::text_lines(TextScreen{}, utf8(), false), "");
}

// A file to stand for standard output, and /dev/null for input.
struct PlainFiles {
    // Members are initialised in the order they are declared: mkstemp fills in this array when out
    // is made, so name has to come first and cannot be const.
    char name[32] = "/tmp/text-host-XXXXXX";
    int out = mkstemp(name);
    int in = open("/dev/null", O_RDONLY);
    ~PlainFiles() {
        close(out);
        close(in);
        // Removes the file by the name mkstemp gave it, so that runs do not pile up files in /tmp.
        unlink(name);
    }
    std::string written() const {
        std::string text;
        char buffer[4096];
        ssize_t count;
        int fd = open(name, O_RDONLY);
        // read gives 0 at the end and -1 on an error; both end the loop, which is why count is
        // signed.
        while ((count = read(fd, buffer, sizeof buffer)) > 0)
            text.append(buffer, static_cast<std::size_t>(count));
        close(fd);
        return text;
    }
};

void print_and_fail() {
    console::set_colour(14, 1);
    console::move_cursor(3, 5);
    console::print_text("\xDB\xDB ok", false);
    // Ends the program with a report: 99 is no colour, and the text printed before it must still
    // come out.
    console::set_colour(99);
}

TEST(TextTerminalHost, OffATerminalPrintsTheScreenWithItsReportAsText) {
    PlainFiles files;
    int status;
    {
        console::TextTerminalHost host(files.in, files.out);
        // A file and /dev/null are no terminal, so the host offers neither keys nor graphics and
        // the screen comes out as plain text.
        EXPECT_FALSE(host.has_keyboard());
        EXPECT_FALSE(host.open_graphics());
        status = console::run(host, print_and_fail);
    }
    EXPECT_EQ(status, 1);
    // Row 3, column 5 gives two line feeds and four blanks ahead of the text. Each 0xDB becomes
    // the three UTF-8 bytes of a full block, and the report follows on the next line.
    EXPECT_EQ(files.written(),
              "\n\n    \xE2\x96\x88\xE2\x96\x88 ok\nIllegal function call in set_colour\n");
}

// Set by the test before the run, so that board_program can ask for the modes of the right
// terminal.
int slave_fd;
termios modes_while_running{};

void board_program() {
    console::set_colour(15, 1);
    console::clear_screen();
    console::move_cursor(20, 70);
    console::print_text("\xDB\xC4 end", true);
    console::check_break();
    // The host gives the modes back before the test can look, so they have to be caught from
    // within the program.
    tcgetattr(slave_fd, &modes_while_running);
}

TEST(TextTerminalHost, OnATerminalDrawsTheModelAndRestoresEveryMode) {
    Pty pty;
    ASSERT_TRUE(pty.opened());
    // Taken before the host exists, as the reference for what must be back afterwards.
    termios before{};
    tcgetattr(pty.slave(), &before);
    slave_fd = pty.slave();
    // Set before the host is built and removed after it is gone, so the block and the rule go out
    // in UTF-8 and other tests do not inherit the setting.
    setenv("LC_ALL", "C.UTF-8", 1);
    int status;
    {
        console::TextTerminalHost host(pty.slave(), pty.slave());
        EXPECT_TRUE(host.has_keyboard());
        status = console::run(host, board_program);
    }
    unsetenv("LC_ALL");
    termios after{};
    tcgetattr(pty.slave(), &after);
    const std::string output = pty.finish();
    EXPECT_EQ(status, 0);

    EXPECT_EQ(modes_while_running.c_lflag & ECHO, 0u);
    // Echo is off, yet ISIG is kept, so keys such as Ctrl+Z still reach the program as signals.
    EXPECT_NE(modes_while_running.c_lflag & ISIG, 0u);
    EXPECT_EQ(modes_while_running.c_iflag & IXON, 0u) << "the program reads the pause key";
    EXPECT_EQ(after.c_lflag, before.c_lflag);
    EXPECT_EQ(after.c_iflag, before.c_iflag);

    // The pty turns line feeds into CR LF on the way out, as a terminal does.
    VirtualTerminal vt(25, 80);
    vt.feed(output);
    expect_terminal_shows(vt, console::screen().text);
    EXPECT_EQ(vt.scrolls(), 0);
    EXPECT_EQ(vt.unknown_sequences(), 0);
    // One row below the program's text on row 20, so the prompt does not write over the board.
    EXPECT_EQ(vt.cursor_row(), 21);
    EXPECT_EQ(vt.cursor_column(), 1);
    EXPECT_TRUE(vt.cursor_visible());
    EXPECT_TRUE(vt.autowrap());
    EXPECT_FALSE(vt.alternate_screen());
    EXPECT_EQ(vt.current_foreground(), -1); // the prompt comes back in the user's colours
    EXPECT_EQ(vt.current_background(), -1);
}

// 300 rounds of 20 full rows, with each row's letter moving on by one per round: sending every
// round would take 480,000 characters for the rows alone.
void busy_program() {
    console::set_colour(15, 1);
    for (int round = 0; round < 300; ++round) {
        console::clear_screen();
        for (int row = 1; row <= 20; ++row)
            console::print_text(std::string(80, static_cast<char>('a' + (round + row) % 26)),
                                false);
    }
}

TEST(TextTerminalHost, ManyQuickChangesReachTheTerminalAsLittleMoreThanTheLastPicture) {
    Pty pty;
    ASSERT_TRUE(pty.opened());
    {
        console::TextTerminalHost host(pty.slave(), pty.slave());
        EXPECT_EQ(console::run(host, busy_program), 0);
    }
    const std::string output = pty.finish();
    // With nothing recorded as shown, render_text returns a complete draw, and its length is the
    // measure for the limit below.
    ShownText fresh;
    const std::size_t picture =
        render_text(console::screen().text, fresh, 25, 80, TerminalCharacters("ANSI_X3.4-1968"))
            .size();
    // A frame's worth of changes may show on the way: a few pictures at most, not 300.
    EXPECT_LT(output.size(), 5 * picture);
    VirtualTerminal vt(25, 80);
    vt.feed(output);
    expect_terminal_shows(vt, console::screen().text);
}

// Atomic because two threads use it: the program sets 1 after printing and 3 after its check, the
// test sets 2 in between, once the key is waiting.
std::atomic<int> pause_step{0};

void pausing_program() {
    console::set_colour(15, 1);
    console::clear_screen(); // the terminal's modes are set from here on
    console::print_text("shown while held", false);
    pause_step = 1;
    // If the test never gets to step 2, the program returns and the thread can still be joined.
    if (!test_support::eventually([] { return pause_step == 2; })) return;
    console::check_break();
    pause_step = 3;
    console::print_text(" then on", false);
}

TEST(TextTerminalHost, CtrlSHoldsTheProgramAtItsNextCheckUntilAnyOtherKey) {
    Pty pty;
    ASSERT_TRUE(pty.opened());
    // A global keeps its value when the tests are repeated in one process, so it is set back
    // before the thread starts.
    pause_step = 0;
    std::thread program([&] {
        console::TextTerminalHost host(pty.slave(), pty.slave());
        console::run(host, pausing_program);
    });
    EXPECT_TRUE(test_support::eventually([] { return pause_step == 1; }));
    pty.type("\x13"); // Ctrl+S
    // The key has reached the program's terminal before the program checks.
    EXPECT_TRUE(test_support::eventually([&] {
        // Timeout 0 makes this a look, not a wait, and it takes no byte; eventually() does the
        // repeating. Without this step the check could run before the key had arrived and would
        // not hold.
        pollfd ready{pty.slave(), POLLIN, 0};
        return ::poll(&ready, 1, 0) == 1;
    }));
    pause_step = 2;
    // Held: the screen as it is reaches the terminal, and the program does not go on.
    EXPECT_TRUE(pty.wait_for("shown while held"));
    // The program sets 3 right after check_break(), so a 2 here means it is still inside that
    // call.
    EXPECT_EQ(pause_step, 2);
    pty.type("k");
    EXPECT_TRUE(test_support::eventually([] { return pause_step == 3; }))
        << "any other key lets it go on";
    program.join();
    VirtualTerminal vt(25, 80);
    vt.feed(pty.finish());
    // The two texts make 24 characters, and the blank at 25 shows that the k which ended the hold
    // was not printed.
    EXPECT_EQ(vt.row_text(1).substr(0, 25), "shown while held then on ");
}

void failing_program() {
    console::set_colour(15, 1);
    console::clear_screen();
    console::move_cursor(9, 1);
    console::print_text(std::string(80, '\xC4'), true);
    // Rows 8 and 9 are where the report will go, so its prompt lands on the rule and shows whether
    // the rest of that row survives.
    console::move_cursor(7, 1);
    console::move_cursor(26, 1);
}

TEST(TextTerminalHost, AReportIsPrintedAtTheCursorAndChangesNoOtherCell) {
    Pty pty;
    ASSERT_TRUE(pty.opened());
    setenv("LC_ALL", "C.UTF-8", 1);
    // run() does not return while the prompt waits for a key, so the answer has to be arranged
    // beforehand.
    test_support::PromptAnswer answer(pty, "Hit any key");
    int status;
    {
        console::TextTerminalHost host(pty.slave(), pty.slave());
        status = console::run(host, failing_program);
    }
    unsetenv("LC_ALL");
    answer.stop();
    const std::string output = pty.finish();
    EXPECT_EQ(status, 1);
    VirtualTerminal vt(25, 80);
    vt.feed(output);
    // A line end, the message, a line end, the prompt: the rest of the rule stands.
    std::string rule;
    // 49 rule characters, columns 32 to 80, follow the 31 characters of the prompt.
    for (int column = 32; column <= 80; ++column)
        rule += "\xE2\x94\x80";
    // Starting from row 7, a line end puts the message on row 8 and another puts the prompt on row
    // 9. Searching backwards from position 0 can match just the start of the row.
    EXPECT_EQ(vt.row_text(8).rfind("Illegal function call in move_cursor ", 0), 0u);
    EXPECT_EQ(vt.row_text(9), "Hit any key to return to system" + rule);
    EXPECT_EQ(vt.at(8, 1).background, 4) << "the report is in the current colours (ANSI blue)";
    EXPECT_EQ(vt.cursor_row(), 10);
    EXPECT_EQ(vt.cursor_column(), 1);
}

// One text is printed before the stop and one after it, so the row is complete only if the run
// goes on with its screen and cursor kept.
void suspending_program() {
    console::set_colour(15, 1);
    console::clear_screen();
    console::print_text("before", false);
    console::record_signal_for_test(SIGTSTP); // as Ctrl+Z would
    console::check_break();
    console::print_text(" after", false);
}

TEST(TextTerminalHost, CtrlZGivesTheTerminalBackAndRedrawsOnContinuing) {
    Pty pty;
    ASSERT_TRUE(pty.opened());
    const pid_t child = fork();
    if (child == 0) {
        // The child leaves the runner's process group, so a stop sent to its whole group does not
        // stop the tests too.
        setpgid(0, 0);
        console::TextTerminalHost host(pty.slave(), pty.slave());
        // Ends the child at once, without the host's destructor or the exit handlers inherited
        // from the parent; the status is all it hands back.
        _exit(console::run(host, suspending_program));
    }
    int wait_status = 0;
    ASSERT_TRUE(test_support::wait_child(child, wait_status, WUNTRACED));
    if (!WIFSTOPPED(wait_status)) {
        GTEST_SKIP() << "the test's process group cannot be stopped here";
    }
    termios stopped{};
    tcgetattr(pty.slave(), &stopped);
    EXPECT_NE(stopped.c_lflag & ECHO, 0u) << "echo is back while stopped";
    // Marks how much had arrived when the child was stopped; what follows this offset is the
    // redraw and the rest of the run.
    const std::size_t before_continue = pty.received();
    kill(child, SIGCONT);
    ASSERT_TRUE(test_support::wait_child(child, wait_status, 0));
    ASSERT_TRUE(WIFEXITED(wait_status));
    EXPECT_EQ(WEXITSTATUS(wait_status), 0);
    const std::string output = pty.finish();
    const std::string after = output.substr(before_continue);
    // Cleared and drawn whole again, then the rest of the run.
    EXPECT_NE(after.find("\x1b[H\x1b[2J"), std::string::npos);
    EXPECT_NE(after.find("before"), std::string::npos);
    VirtualTerminal vt(25, 80);
    vt.feed(output);
    EXPECT_EQ(vt.row_text(1).substr(0, 13), "before after ");
    EXPECT_EQ(vt.at(1, 1).background, ansi(1));
    // A cell without text: blue here means that the ground was drawn again, not just the words.
    EXPECT_EQ(vt.at(25, 80).background, ansi(1));
}

TEST(TerminalSession, UndoesInReverseAndReappliesAfterAStop) {
    Pty pty;
    ASSERT_TRUE(pty.opened());
    termios before{};
    tcgetattr(pty.slave(), &before);
    // If echo were off from the start, the later checks on it would prove nothing.
    ASSERT_NE(before.c_lflag & ECHO, 0u);

    const pid_t child = fork();
    if (child == 0) {
        setpgid(0, 0);
        console::TerminalSession session(pty.slave(), pty.slave());
        // The cast makes the complement in the unsigned flag type, so every mode bit except ECHO
        // is kept.
        session.change_modes([](termios& modes) { modes.c_lflag &= ~tcflag_t(ECHO); });
        session.enter("<on1>", "<off1>");
        session.enter("<on2>", "<off2>");
        // The child stops inside this call and goes on when the parent sends SIGCONT; the modes
        // read next are therefore those set after the stop.
        session.suspend_and_resume();
        termios now{};
        tcgetattr(pty.slave(), &now);
        session.restore();
        // Called twice to show that a second restore writes nothing: the output below ends with a
        // single pair of off strings.
        session.restore();
        // Exit status 3 tells the parent that echo was still on after continuing, that is, that
        // the mode change was not applied again.
        _exit((now.c_lflag & ECHO) == 0 ? 0 : 3);
    }
    int wait_status = 0;
    ASSERT_TRUE(test_support::wait_child(child, wait_status, WUNTRACED));
    if (!WIFSTOPPED(wait_status)) {
        GTEST_SKIP() << "the test's process group cannot be stopped here";
    }
    termios stopped{};
    tcgetattr(pty.slave(), &stopped);
    EXPECT_NE(stopped.c_lflag & ECHO, 0u) << "modes are the user's while stopped";
    kill(child, SIGCONT);
    ASSERT_TRUE(test_support::wait_child(child, wait_status, 0));
    ASSERT_TRUE(WIFEXITED(wait_status));
    EXPECT_EQ(WEXITSTATUS(wait_status), 0) << "modes applied again after continuing";
    termios after{};
    tcgetattr(pty.slave(), &after);
    EXPECT_EQ(after.c_lflag, before.c_lflag);
    // On 1 and 2, undone as 2 and 1 for the stop, on again in the first order, and undone once
    // more by restore(). Undoing in reverse means that each off string meets the state its on
    // string left.
    EXPECT_EQ(pty.finish(), "<on1><on2><off2><off1><on1><on2><off2><off1>");
}

TEST(TerminalSession, AGoneTerminalStopsOutputInsteadOfFailing) {
    int pipe_fds[2];
    ASSERT_EQ(pipe(pipe_fds), 0);
    // With the reading end closed, each write to the pipe fails with EPIPE, as if the terminal had
    // gone away.
    close(pipe_fds[0]);
    // Ignored because SIGPIPE would otherwise end the test process at the first write; the old
    // handler is put back after the last one.
    const auto previous = std::signal(SIGPIPE, SIG_IGN);
    console::TerminalSession session(pipe_fds[0], pipe_fds[1]);
    EXPECT_FALSE(session.output_is_terminal());
    // A pipe has no window size, so the session falls back on 25 rows and 80 columns.
    EXPECT_EQ(session.size(), (std::pair<int, int>{25, 80}));
    session.write_all("lost");
    EXPECT_TRUE(session.gone());
    // Once gone() is true, a further write must simply return.
    session.write_all("also lost");
    std::signal(SIGPIPE, previous);
    close(pipe_fds[1]);
}

} // namespace
