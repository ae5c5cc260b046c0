/*
 * Runs PixelTerminalHost against a pseudo-terminal, and once against a socket, with the test
 * playing the terminal at the other end. A test types answers and keys, lets the host open, draw
 * and poll, and then looks at the bytes it wrote and the modes it left. The answers typed at
 * opening decide whether cells, kitty images or sixels are drawn; later ones pace the drawings or
 * give a new pixel size. Cell output is replayed in a VirtualTerminal and compared with what a
 * PixelPresenter renders from the same model. Tests that stop the process run the host in a forked
 * child, and the parent watches from the terminal's side.
 */
#include "console/console.h"
#include "console/core/frame_loop.h"
#include "console/hosts/pixel/kitty_image.h"
#include "console/hosts/pixel/pixel_terminal_host.h"
#include "console/hosts/pixel/sixel_image.h"
#include "console/model/vga_palette.h"
#include "console/system/signals.h"
#include "console/terminal/answer_wait.h"
#include "console/terminal/sequences.h"
#include "tests/console/hosts/pixel/cell_replay.h"
#include "tests/support/picture_replay.h"
#include "tests/support/pty.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <sys/socket.h>
#include <thread>

namespace {

using namespace console;
using namespace std::chrono_literals;
using test_support::Pty;
using testing::HasSubstr;

// Compares the flags and control characters one by one; line speeds are left out. Comparing the
// structures as raw memory could fail on padding bytes that mean nothing.
bool same_modes(const termios& a, const termios& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_lflag == b.c_lflag &&
           a.c_cflag == b.c_cflag && std::equal(std::begin(a.c_cc), std::end(a.c_cc), b.c_cc);
}

// Draws frames on `host` until a "q" comes or `bound` has passed, then finishes it.
void draw_until_q(PixelTerminalHost& host, const ScreenModel& model, std::chrono::seconds bound) {
    // The time limit ends the loop even if the "q" never arrives, so a child process running this
    // cannot outlive its test for long. Keys other than "q" are dropped.
    FrameLoop frames;
    const auto end = std::chrono::steady_clock::now() + bound;
    while (host.poll_key() != "q" && std::chrono::steady_clock::now() < end)
        frames.pace(host, model, 100);
    host.finish(model);
}

// Signal recorders are installed around each test, so that a resize or hang-up becomes something
// the host can look up instead of acting on the test process.
class TerminalHost : public testing::Test {
  protected:
    void SetUp() override { install_signal_recorders(); }
    void TearDown() override { restore_signal_dispositions(); }

    // Rows come first here, but columns come first in render(): the same terminal is (25, 80) for
    // one and (80, 25) for the other.
    std::unique_ptr<Pty> pty = std::make_unique<Pty>(25, 80);
    std::unique_ptr<ScreenModel> model = [] {
        auto made = std::make_unique<ScreenModel>();
        made->mode = ScreenMode::graphics;
        return made;
    }();
    // Renders the expected cells without any terminal. Its style, depth and palette must match
    // what the host picks for the capabilities given to it below, or comparisons fail on correct
    // output.
    const PixelPresenter presenter{PixelStyle::braille, ColourDepth::truecolor, vga_palette()};
    // Declared after the pty because it takes the slave descriptor from it, and so destroyed
    // before it, while that descriptor can still be written to.
    PixelTerminalHost host{pty->slave(), pty->slave(),
                           capabilities_of({"UTF-8", "xterm-256color", "truecolor", nullptr})};
    FrameLoop frames; // the console's pacing, as a run has it

    // An empty string from poll_key means no key yet, so it is asked again until one comes or the
    // limit passes; on a timeout the result is empty.
    std::string poll_until_key(std::chrono::milliseconds limit = test_support::patiently) {
        std::string key;
        test_support::eventually(
            [&] {
                key = host.poll_key();
                return !key.empty();
            },
            limit);
        return key;
    }
};

TEST_F(TerminalHost, OpensRawOnTheAlternateScreenAndRestoresEverything) {
    const termios before = pty->modes();
    ASSERT_TRUE(host.open_graphics());
    const termios raw = pty->modes();
    // With these flags off, keys arrive without waiting for Enter, are not echoed into the
    // picture, and Ctrl+C comes as a byte. A VMIN of 0 lets a read return with nothing instead of
    // blocking the frame loop.
    EXPECT_EQ(raw.c_lflag & (ICANON | ECHO | ISIG), 0u);
    EXPECT_EQ(raw.c_cc[VMIN], 0);
    // Takes the opening bytes away, so that the checks after finish() see what closing wrote.
    const std::string opened = pty->take_output();
    EXPECT_THAT(opened, HasSubstr("\x1b[?1049h"));
    EXPECT_THAT(opened, HasSubstr("\x1b[?25l"));

    host.finish(*model);
    EXPECT_TRUE(same_modes(pty->modes(), before));
    const std::string closed = pty->output();
    EXPECT_THAT(closed, HasSubstr("\x1b[?25h"));
    // The picture erased first, for where the alternate screen is ignored.
    EXPECT_THAT(closed, HasSubstr("\x1b[0m\x1b[H\x1b[2J\x1b[?1049l"));
}

TEST_F(TerminalHost, KeysArriveWholeCtrlCIncluded) {
    host.open_graphics();
    pty->type("\x1b[1;5C");
    EXPECT_EQ(poll_until_key(), "\x1b[1;5C");
    pty->type("\x03");
    EXPECT_EQ(poll_until_key(), "\x03");
    // Ctrl+C came through as byte 3 and raised no signal, so no termination is pending.
    EXPECT_EQ(pending_termination(), 0);
    EXPECT_EQ(host.poll_key(), "");
}

TEST_F(TerminalHost, ALoneEscapeIsAKeyAfterAShortWait) {
    host.open_graphics();
    pty->type("\x1b");
    // An escape byte may be the start of a longer key, so it is held until the timeout shows that
    // nothing follows. The clock starts before the first poll, which is when the host can first
    // read the byte, so the lower bound holds.
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(poll_until_key(), "\x1b");
    EXPECT_GE(std::chrono::steady_clock::now() - start, KeyDecoder::escape_timeout);
}

TEST_F(TerminalHost, IncrementalFramesShowWhatAFullDrawWould) {
    host.open_graphics();
    test_support::VirtualTerminal terminal(25, 80);
    for (int frame = 0; frame < 40; ++frame) {
        model->graphics.at((frame * 7) % 320, (frame * 13) % 200) =
            static_cast<std::uint8_t>(frame + 1);
        frames.pace(host, *model, 100);
    }
    // Pacing may have left the last changes undrawn. present() draws them now, so the final
    // comparison covers all 40 pixels.
    host.present(*model);
    const std::string output = pty->take_output();
    terminal.feed(output);
    EXPECT_EQ(terminal.unknown_sequences(), 0);
    EXPECT_TRUE(terminal.alternate_screen());
    EXPECT_FALSE(terminal.cursor_visible());
    // Several frames, each one whole between its synchronized-output marks.
    const auto count = [&](std::string_view mark) {
        std::size_t n = 0;
        for (auto at = output.find(mark); at != std::string::npos; at = output.find(mark, at + 1))
            ++n;
        return n;
    };
    // More than one opening mark shows that the frames came as separate updates and not as one
    // drawing at the end; equal counts show that none was left open.
    EXPECT_GT(count("\x1b[?2026h"), 1u);
    EXPECT_EQ(count("\x1b[?2026h"), count("\x1b[?2026l"));
    EXPECT_EQ(test_support::first_difference(terminal, presenter.render(model->graphics, 80, 25)),
              "");
}

TEST_F(TerminalHost, AResizeRedrawsAtTheNewSizeAtOnce) {
    host.open_graphics();
    frames.pace(host, *model, 100);
    // Changed after the first picture, so the redraw must show both the new size and the new
    // pixel.
    model->graphics.at(160, 100) = 15;
    pty->resize(60, 200);
    pty->take_output();
    // The signal is recorded by hand, standing for the one the kernel sends to a terminal's
    // foreground processes. The next poll_key acts on it.
    record_signal_for_test(SIGWINCH);
    host.poll_key();
    frames.pace(host, *model, 100);
    // Drawn whole at the new size, over whatever the terminal held.
    test_support::VirtualTerminal terminal(60, 200);
    // Filling the terminal with "x" first makes any cell the redraw leaves out show up as a
    // difference. One character less than 60 x 200 stops short of the corner, so the filling
    // itself cannot scroll.
    terminal.feed(std::string(60 * 200 - 1, 'x'));
    terminal.feed(pty->take_output());
    EXPECT_EQ(test_support::first_difference(terminal, presenter.render(model->graphics, 200, 60)),
              "");
}

// Between frames the host sleeps until the deadline the console gives, unless a key comes: the
// terminal's answers are taken on the way and the sleep goes on.
TEST_F(TerminalHost, AKeyEndsTheWaitBetweenFramesAndAnAnswerDoesNot) {
    host.open_graphics();
    pty->type("\x1b[0n");
    auto start = std::chrono::steady_clock::now();
    host.wait_until(start + 150ms);
    EXPECT_GE(std::chrono::steady_clock::now() - start, 150ms) << "an answer is no key";

    pty->type("k");
    start = std::chrono::steady_clock::now();
    host.wait_until(start + 5s);
    EXPECT_LT(std::chrono::steady_clock::now() - start, test_support::promptly)
        << "the key ends the wait";
    // The wait ends on the key without using it up: the next poll still returns it.
    EXPECT_EQ(host.poll_key(), "k");
}

TEST_F(TerminalHost, ATinyTerminalShowsANotice) {
    // Ten rows of 30 columns; the size is set before opening, so the first drawing is already the
    // notice.
    pty->resize(10, 30);
    host.open_graphics();
    host.present(*model);
    EXPECT_THAT(pty->output(), HasSubstr("Terminal too small"));
}

TEST_F(TerminalHost, AHungUpTerminalEndsTheRunAsAHangUpWould) {
    host.open_graphics();
    pty->hang_up();
    const auto start = std::chrono::steady_clock::now();
    // Polling and drawing on a dead line must come back at once each time, with no key and no
    // blocking, or the time check below fails.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(host.poll_key(), "");
        frames.pace(host, *model, 100);
    }
    // Recorded as a hang-up signal would be, so whatever ends a run on signals ends this one too.
    EXPECT_EQ(pending_termination(), SIGHUP);
    EXPECT_FALSE(host.has_keyboard());
    EXPECT_LT(std::chrono::steady_clock::now() - start, test_support::promptly);
    // Finishing has to work on a line that is already gone.
    host.finish(*model);
}

TEST_F(TerminalHost, AReportGoesToTheMainScreen) {
    host.open_graphics();
    host.present(*model);
    pty->take_output();
    host.report(*model, "\nIllegal function call in draw_line\n");
    const std::string out = pty->output();
    // Text written before leaving the alternate screen would vanish with it, so the message must
    // come after the sequence that leaves.
    const auto left = out.find("\x1b[?1049l");
    ASSERT_NE(left, std::string::npos);
    EXPECT_GT(out.find("Illegal function call in draw_line"), left);
}

TEST_F(TerminalHost, AFailureIsReportedOnTheMainScreenAndWaitsForAKey) {
    const termios before = pty->modes();
    // Without someone to press a key at the prompt, run() would wait for one and the test would
    // hang.
    test_support::PromptAnswer answer(*pty, "Hit any key");
    // Colour 300 lies beyond the 256 a pixel can hold, so draw_line fails and run() returns 1
    // after reporting it.
    const int status = run(host, [] {
        open_graphics_screen();
        draw_line(0, 0, 10, 10, 300);
    });
    answer.stop();
    EXPECT_EQ(status, 1);
    const std::string out = pty->output();
    const auto left = out.find("\x1b[?1049l");
    const auto message = out.find("Illegal function call in draw_line");
    ASSERT_NE(message, std::string::npos);
    EXPECT_LT(left, message);
    // The order for the user: leave the picture, show the message, then ask for the key.
    EXPECT_LT(message, out.find("Hit any key to return to system"));
    EXPECT_TRUE(same_modes(pty->modes(), before));
}

TEST_F(TerminalHost, CtrlZGivesTheTerminalBackAndReappliesAndRedrawsOnContinuing) {
    const termios before = pty->modes();
    // Set before the fork, so that the child draws it and the parent's own copy of the model can
    // render the expected picture.
    model->graphics.at(160, 100) = 15;
    test_support::Child child = pty->fork_child([&] {
        // A process group of its own keeps a stop sent to the child's group from stopping the test
        // runner as well.
        setpgid(0, 0);
        PixelTerminalHost own{pty->slave(), pty->slave(),
                              capabilities_of({"UTF-8", "xterm-256color", "truecolor", nullptr})};
        own.open_graphics();
        own.present(*model);
        // Ctrl+Z stops the process inside poll_key; a "q" after continuing ends it.
        draw_until_q(own, *model, 10s);
    });
    // The closing mark of a synchronized update shows that a whole picture is out, so the Ctrl+Z
    // typed next arrives while the host is drawing and not while it opens.
    ASSERT_TRUE(pty->wait_for("\x1b[?2026l")) << "the first picture";
    pty->type("\x1a");
    int status = 0;
    ASSERT_TRUE(child.stopped(status));
    // The system ignores a terminal stop in an orphaned process group, so where the test runs in
    // one, the child ends instead of stopping and there is nothing to check.
    if (!WIFSTOPPED(status)) {
        GTEST_SKIP() << "the test's process group cannot be stopped here";
    }
    EXPECT_TRUE(same_modes(pty->modes(), before)) << "the user's modes while stopped";
    // Taking the output here also means that the next wait cannot be satisfied by the first
    // picture's closing mark.
    const std::string stopped = pty->take_output();
    EXPECT_THAT(stopped, HasSubstr("\x1b[0m\x1b[H\x1b[2J\x1b[?1049l"));
    EXPECT_THAT(stopped, HasSubstr("\x1b[?25h"));

    kill(child.pid(), SIGCONT);
    // Back on the alternate screen, and the whole picture drawn again over its blank.
    ASSERT_TRUE(pty->wait_for("\x1b[?2026l"));
    EXPECT_EQ(pty->modes().c_lflag & (ICANON | ECHO | ISIG), 0u) << "raw again";
    test_support::VirtualTerminal terminal(25, 80);
    // A fresh terminal knows nothing of the first picture, so it matches only if the drawing after
    // SIGCONT is whole.
    terminal.feed(pty->take_output());
    EXPECT_TRUE(terminal.alternate_screen());
    EXPECT_FALSE(terminal.cursor_visible());
    EXPECT_EQ(test_support::first_difference(terminal, presenter.render(model->graphics, 80, 25)),
              "");

    pty->type("q");
    ASSERT_TRUE(child.ended(status));
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(same_modes(pty->modes(), before));
}

} // namespace

// Terminals that answer the host's questions, as kitty, a VT340 and tmux would: the first
// round's answers, typed ahead, and the second round's, typed once it is asked.
const std::string kitty_answers = "\x1bP>|kitty(0.26.5)\x1b\\\x1b[0n\x1b[?62;22c\x1b[1;2R";
// The reply about images comes first, then the device attributes. The VT340's second round has the
// attributes alone, which is how a terminal without kitty images looks to the host.
const std::string kitty_strings = "\x1b_Gi=31;OK\x1b\\\x1b[?62;22c";
// The size report gives height before width: 325 by 800 pixels, which on 80 x 25 cells makes each
// 10 wide and 13 high. The 4 among the device attributes announces sixels.
const std::string vt340_answers = "\x1b[4;325;800t\x1b[0n\x1b[?63;1;2;4;6c\x1b[1;2R";
const std::string vt340_strings = "\x1b[?63;1;2;4;6c";
// No pixel size, and no 4 among the attributes, so neither kind of picture is on offer.
const std::string tmux_answers = "\x1bP>|tmux 3.3a\x1b\\\x1b[0n\x1b[?1;2c\x1b[1;2R";
// Only the start of the question, enough to recognise it in the output whatever follows.
const std::string kitty_query = "\x1b_Gi=31,";

// Types `answer` once `question` has reached the terminal.
class AnswerOnce {
  public:
    // The thread is needed because open_graphics() does not return until it has its answers, so
    // the test cannot type them in between. Give the object a name: a temporary would be joined
    // within its own statement, before the host has asked anything.
    AnswerOnce(Pty& pty, std::string question, std::string answer)
        : thread_([&pty, question = std::move(question), answer = std::move(answer)] {
              if (pty.wait_for(question)) pty.type(answer);
          }) {}
    // Returns once the answer is typed, or once wait_for gives up on the question. The pty must
    // outlive this object, as the thread holds a reference to it.
    ~AnswerOnce() { thread_.join(); }
    AnswerOnce(const AnswerOnce&) = delete;
    AnswerOnce& operator=(const AnswerOnce&) = delete;

  private:
    std::thread thread_;
};

// A terminal resized while the program is stopped tells it nothing (the resize signals the
// shell, then in the foreground): on continuing it asks for the pixels again where only the
// terminal tells them, and draws at the size answered, not with the old cells' pixels.
TEST_F(TerminalHost, AResizeWhileStoppedAsksThePixelSizeAgainOnContinuing) {
    // Typed before the fork, so the first round's answers wait in the terminal when the child
    // asks. The second round gets no answer in this test, and the child must still settle on
    // sixels.
    pty->type(vt340_answers);
    test_support::Child child = pty->fork_child([&] {
        setpgid(0, 0);
        PixelTerminalHost own{pty->slave(), pty->slave(),
                              capabilities_of({"UTF-8", "xterm-256color", "truecolor", nullptr})};
        own.open_graphics();
        draw_until_q(own, *model, 20s);
        // What the child's host draws with is known in the child alone, so the exit status carries
        // it: 0 for sixels, 3 for anything else. draw_until_q has already finished the host, and
        // _exit leaves out the exit handlers the child copied from the test process.
        _exit(own.drawing() == WayOfDrawing::sixel ? 0 : 3);
    });
    ASSERT_TRUE(pty->wait_for("\x1b[?2026l")) << "the first picture";
    pty->type("\x1a");
    int status = 0;
    ASSERT_TRUE(child.stopped(status));
    if (!WIFSTOPPED(status)) {
        GTEST_SKIP() << "the test's process group cannot be stopped here";
    }
    // Resized while the child is stopped, and no signal is recorded for it: the host has to find
    // out by itself after SIGCONT.
    pty->resize(60, 200);
    pty->take_output();
    kill(child.pid(), SIGCONT);
    EXPECT_TRUE(pty->wait_for("\x1b[14t")) << "the pixel size not asked again";
    // The status answer comes first, for a request that may still be open, then the size: 780 high
    // and 1600 wide, so 8 x 13 pixels a cell on 200 x 60.
    pty->type("\x1b[0n\x1b[4;780;1600t");
    const SixelLayout layout = sixel_layout(200, 60, 1600, 780);
    // The start of a sixel picture's raster attributes: pixel aspect 1 to 1, then width and
    // height. The picture is sent from the corner of its first cell, so both are measured from
    // there to the picture's far edge. A picture laid out with the old pixel size, or one covering
    // just a change, would carry other numbers.
    const std::string raster = "\"1;1;" +
                               std::to_string(layout.picture.x + layout.picture.width -
                                              layout.cells.x * layout.cell_width) +
                               ";" +
                               std::to_string(layout.picture.y + layout.picture.height -
                                              layout.cells.y * layout.cell_height);
    EXPECT_TRUE(pty->wait_for(raster)) << "no whole picture at the answered size";
    pty->type("q");
    ASSERT_TRUE(child.ended(status));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

TEST_F(TerminalHost, DrawsKittyImagesWhereTheTerminalAnswersForThem) {
    pty->type(kitty_answers);
    // The second round's answer is typed by a thread once the question has been sent; the first
    // round's is already waiting.
    const AnswerOnce strings(*pty, kitty_query, kitty_strings);
    host.open_graphics();
    EXPECT_EQ(host.drawing(), WayOfDrawing::kitty_whole);
    model->graphics.at(5, 5) = 40;
    host.present(*model);
    // a=T sends an image and shows it in one command.
    EXPECT_THAT(pty->take_output(), HasSubstr("\x1b_Ga=T,"));
    EXPECT_EQ(host.poll_key(), "") << "no answer is a key";
    host.finish(*model);
    EXPECT_THAT(pty->output(), HasSubstr(kitty_delete_picture())) << "the image goes with it";
}

TEST_F(TerminalHost, KittyImagesAreEditedWhereTheTerminalAppliesEdits) {
    pty->type(kitty_answers);
    // One reply more than kitty_strings has, the OK for image 7530, turns whole images into edits.
    const AnswerOnce strings(*pty, kitty_query,
                             "\x1b_Gi=31;OK\x1b\\\x1b_Gi=7530;OK\x1b\\\x1b[?62;22c");
    host.open_graphics();
    EXPECT_EQ(host.drawing(), WayOfDrawing::kitty_edits);
    // An edit needs an image to work on, so the first drawing is whole and the second, after one
    // pixel changed, sends a=f.
    host.present(*model);
    model->graphics.at(5, 5) = 40;
    host.present(*model);
    EXPECT_THAT(pty->take_output(), HasSubstr("\x1b_Ga=f,"));
}

// A terminal that takes kitty images but ignores edits of them: each drawing is a whole image,
// so what it shows keeps changing with the screen.
TEST_F(TerminalHost, KittyTerminalsThatIgnoreEditsGetWholeImagesThatKeepChanging) {
    pty->type(kitty_answers);
    const AnswerOnce strings(*pty, kitty_query, kitty_strings);
    host.open_graphics();
    EXPECT_EQ(host.drawing(), WayOfDrawing::kitty_whole);
    pty->take_output(); // the questions
    test_support::KittyTerminal terminal;
    for (int step = 0; step < 3; ++step) {
        model->graphics.at(10 + step, 20) = static_cast<std::uint8_t>(40 + step);
        host.present(*model);
        const std::string bytes = pty->take_output();
        EXPECT_THAT(bytes, HasSubstr("\x1b_Ga=T,"));
        EXPECT_THAT(bytes, testing::Not(HasSubstr("a=f"))) << "an edit would be ignored";
        terminal.run(bytes);
        // Pixels are stored row after row, 320 to a row, so (10, 20) is number 6410. Finding each
        // step's colour there shows that the terminal followed the change without any edit.
        EXPECT_EQ(terminal.pixels[20 * 320 + 10 + static_cast<std::size_t>(step)],
                  vga_palette()[40 + static_cast<std::size_t>(step)]);
    }
    host.present(*model);
    EXPECT_THAT(pty->take_output(), testing::Not(HasSubstr("\x1b_G"))) << "nothing changed";
}

TEST_F(TerminalHost, DrawsSixelsWhereTheDeviceAttributesSayFourOnBlack) {
    pty->type(vt340_answers);
    const AnswerOnce strings(*pty, kitty_query, vt340_strings);
    host.open_graphics();
    EXPECT_EQ(host.drawing(), WayOfDrawing::sixel);
    host.present(*model);
    const std::string first = pty->take_output();
    // The background is set to black before the erase because erasing fills the screen with the
    // current background.
    EXPECT_THAT(first, HasSubstr("\x1b[?2026h\x1b[0;48;5;16m\x1b[2J\x1b[")) << "cleared to black";
    // The 1 as second parameter makes pixels the sixels do not set keep what they show, which lets
    // a later picture cover just a change.
    EXPECT_THAT(first, HasSubstr("\x1bP0;1;0q"));
    model->graphics.at(160, 100) = 15;
    host.present(*model);
    const std::string change = pty->take_output();
    EXPECT_THAT(change, HasSubstr("\x1bP0;1;0q"));
    EXPECT_THAT(change, testing::Not(HasSubstr("\x1b[2J")));
    // No second status request while the first is unanswered.
    EXPECT_EQ(change.find("\x1b[?2026l"), change.size() - 8) << "one synchronized picture";
}

// Where the kernel does not know the window's pixels, a resize asks the terminal again and
// draws at the size it answers.
TEST_F(TerminalHost, AResizeAsksThePixelSizeAgainWhereOnlyTheTerminalKnowsIt) {
    pty->type(vt340_answers);
    const AnswerOnce strings(*pty, kitty_query, vt340_strings);
    host.open_graphics();
    host.present(*model);
    pty->resize(60, 200);
    // Drops the first picture, so the question and the picture looked for below can only be new
    // ones.
    pty->take_output();
    record_signal_for_test(SIGWINCH);
    host.poll_key();
    EXPECT_TRUE(pty->wait_for("\x1b[14t"));
    // The first part answers the status request that followed the first picture, which would
    // otherwise hold back the next drawing; the second gives the new size, height first.
    pty->type("\x1b[0n\x1b[4;780;1600t");
    const SixelLayout layout = sixel_layout(200, 60, 1600, 780);
    // Width and height as the raster attributes must state them, counted from the corner of the
    // picture's first cell.
    std::string raster = "\"1;1;" +
                         std::to_string(layout.picture.x + layout.picture.width -
                                        layout.cells.x * layout.cell_width) +
                         ";" +
                         std::to_string(layout.picture.y + layout.picture.height -
                                        layout.cells.y * layout.cell_height);
    // The answer is read through poll_key and the picture drawn by pace, so both have to run until
    // it appears.
    EXPECT_TRUE(test_support::eventually([&] {
        EXPECT_EQ(host.poll_key(), "") << "the answer is no key";
        frames.pace(host, *model, 100);
        return pty->output().find(raster) != std::string::npos;
    })) << "no whole picture at the answered size";
}

TEST_F(TerminalHost, DrawsCellsInTerminalsThatAnswerNeitherOrNotAtAll) {
    pty->type(tmux_answers);
    auto start = std::chrono::steady_clock::now();
    host.open_graphics();
    // The answers are there already: not the wait for a terminal that never answers.
    EXPECT_LT(std::chrono::steady_clock::now() - start, AnswerWait::default_limit)
        << "no longer than the answers";
    EXPECT_EQ(host.drawing(), WayOfDrawing::cells);

    // A second host on the same pty, with no answers waiting this time.
    PixelTerminalHost silent{pty->slave(), pty->slave(),
                             capabilities_of({"UTF-8", "xterm", nullptr, nullptr})};
    start = std::chrono::steady_clock::now();
    silent.open_graphics();
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(silent.drawing(), WayOfDrawing::cells);
    EXPECT_GE(waited, AnswerWait::default_limit);
    // One wait for all the questions, not one after another.
    EXPECT_LT(waited, 2 * AnswerWait::default_limit) << "a terminal that never answers";
    silent.finish(*model);
}

TEST_F(TerminalHost, NoNewDrawingGoesOutUntilTheTerminalHasTakenTheLast) {
    pty->type(tmux_answers);
    host.open_graphics();
    pty->take_output();
    for (int frame = 0; frame < 20; ++frame) {
        model->graphics.at(frame, 100) = 15;
        frames.pace(host, *model, 100);
        host.poll_key();
    }
    // Each poll had the chance to find an answer, but none was typed, so the changes of the 20
    // frames collect in the model while the first drawing is unconfirmed.
    const std::string first = pty->take_output();
    EXPECT_THAT(first, HasSubstr("\x1b[5n"));
    // First and last position being equal means the request occurs exactly once.
    EXPECT_EQ(first.find("\x1b[5n"), first.rfind("\x1b[5n")) << "one drawing, not queued";

    // The answer frees the output: the next paced frame may draw again, and that drawing brings a
    // new status request.
    pty->type("\x1b[0n");
    EXPECT_TRUE(test_support::eventually([&] {
        model->graphics.at(100, 100) = 15;
        frames.pace(host, *model, 100);
        EXPECT_EQ(host.poll_key(), "");
        return pty->output().find("\x1b[5n") != std::string::npos;
    }));
}

// A terminal that answered the status request at start and then stops: once a request has gone
// unanswered for good it is not asked again, and the cursor position paces the drawings.
TEST_F(TerminalHost, AStatusRequestUnansweredForGoodGivesWayToTheCursorPosition) {
    pty->type(tmux_answers);
    host.open_graphics();
    pty->take_output();
    std::string out;
    EXPECT_TRUE(test_support::eventually(
        [&] {
            // The column follows the amount of output so far, so that after a drawing another
            // pixel changes and there is something new to send.
            model->graphics.at(static_cast<int>(out.size() % 320), 100) = 15;
            frames.pace(host, *model, 100);
            EXPECT_EQ(host.poll_key(), "");
            out += pty->take_output();
            return out.find("\x1b[6n") != std::string::npos;
        },
        5s));
    EXPECT_EQ(out.find("\x1b[5n"), out.rfind("\x1b[5n")) << "asked again while unanswered";
    // The cursor position is asked for only after the status request has been tried and left
    // without an answer.
    EXPECT_LT(out.find("\x1b[5n"), out.find("\x1b[6n"));
    // xterm sends these same bytes for Ctrl+F3, which makes an answer in row 1 the hard case:
    // poll_key must still return nothing for it.
    pty->type("\x1b[1;5R"); // its answer, at row 1: no key
    model->graphics.at(7, 7) = 15;
    EXPECT_TRUE(test_support::eventually([&] {
        frames.pace(host, *model, 100);
        EXPECT_EQ(host.poll_key(), "");
        return pty->output().find("\x1b[6n") != std::string::npos;
    })) << "the cursor position not asked again once answered";
    // The loop above took all earlier output away, so this covers what was written since: no
    // return to the status request.
    EXPECT_EQ(pty->output().find("\x1b[5n"), std::string::npos);
}

// A terminal at the far end of a socket, as a remote session or a bulletin-board door reaches
// one: a thread reads all it is sent, and answers `question` once it has come.
class SocketTerminal {
  public:
    SocketTerminal(std::string question, std::string answer)
        : question_(std::move(question)), answer_(std::move(answer)) {
        // EXPECT and not ASSERT, since a fatal assertion returns from its function and does not
        // compile in a constructor.
        EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, ends_), 0);
        // Started in the body, when the members the thread uses, such as the mutex and the output,
        // are all constructed.
        reader_ = std::thread([this] { read_all(); });
    }
    ~SocketTerminal() {
        // The reader looks at the flag at least every 10 ms or so while idle. The descriptors are
        // closed after the join, so the thread cannot poll or read one that is closed or already
        // reused.
        stop_ = true;
        reader_.join();
        close(ends_[0]);
        close(ends_[1]);
    }
    SocketTerminal(const SocketTerminal&) = delete;
    SocketTerminal& operator=(const SocketTerminal&) = delete;

    // The descriptor stays owned by this object, so a host using it must be gone or finished
    // before the destructor runs.
    int near_end() const { return ends_[0]; }
    void type(std::string_view keys) {
        ASSERT_EQ(::write(ends_[1], keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
    }
    bool wait_for(std::string_view text) {
        return test_support::eventually([&] { return output().find(text) != std::string::npos; });
    }
    // Returns a copy made under the lock, because the reader may append at any moment.
    std::string output() {
        const std::lock_guard lock(mutex_);
        return output_;
    }

  private:
    void read_all() {
        char bytes[4096];
        bool answered = false;
        while (!stop_) {
            pollfd ready{ends_[1], POLLIN, 0};
            // The short timeout brings the loop back to check stop_ even when nothing arrives.
            if (::poll(&ready, 1, 10) < 1) continue;
            const ssize_t count = ::read(ends_[1], bytes, sizeof bytes);
            // Zero means the near end was closed and a negative count is an error; either way
            // there is nothing more to read.
            if (count <= 0) break;
            const std::lock_guard lock(mutex_);
            output_.append(bytes, static_cast<std::size_t>(count));
            // Searches everything received so far, since the question may arrive split over two
            // reads, and answers it once however often it is repeated.
            if (!answered && output_.find(question_) != std::string::npos) {
                answered = true;
                EXPECT_EQ(::write(ends_[1], answer_.data(), answer_.size()),
                          static_cast<ssize_t>(answer_.size()));
            }
        }
    }

    const std::string question_;
    const std::string answer_;
    int ends_[2] = {-1, -1};
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::string output_;
    std::thread reader_;
};

// Over a socket no descriptor is a tty: told that a terminal is at the far end, the host asks
// it, draws pixels at the size it answers, takes its keys and gives it back as it found it.
TEST_F(TerminalHost, DrawsOnATerminalAtTheFarEndOfASocketAsTold) {
    SocketTerminal far(kitty_query, vt340_strings);
    // Written into the socket before the host exists; the bytes wait there until it reads them,
    // like keys typed ahead.
    far.type(vt340_answers);
    const TerminalCapabilities given =
        capabilities_of({"UTF-8", "xterm-256color", "truecolor", nullptr});
    const TerminalLine line = TerminalLine::to_terminal(far.near_end(), far.near_end());
    // The same two descriptors are refused when the line is examined and accepted when the caller
    // says that a terminal is there.
    EXPECT_FALSE(PixelTerminalHost::usable(TerminalLine::found(line.in_fd, line.out_fd), given))
        << "isatty finds no terminal there";
    ASSERT_TRUE(PixelTerminalHost::usable(line, given));
    {
        // The host lives in a block of its own, so it is destroyed before the closing bytes are
        // examined and while the socket is still open.
        PixelTerminalHost remote(line, given);
        ASSERT_TRUE(remote.open_graphics());
        model->graphics.at(160, 100) = 15;
        remote.present(*model);
        EXPECT_EQ(remote.drawing(), WayOfDrawing::sixel) << "the answered pixels stand";
        EXPECT_TRUE(far.wait_for(sixel_image.open));
        far.type("q");
        std::string key;
        EXPECT_TRUE(test_support::eventually([&] {
            key = remote.poll_key();
            return !key.empty();
        }));
        EXPECT_EQ(key, "q");
        remote.finish(*model);
    }
    // The reader thread takes the bytes in its own time, so the closing sequence is waited for
    // before the order of the output is checked.
    ASSERT_TRUE(far.wait_for(show_cursor));
    const std::string out = far.output();
    // Pictures must lie between entering and leaving the alternate screen; the last leaving is the
    // one that counts.
    EXPECT_LT(out.find(enter_alternate_screen), out.find(sixel_image.open));
    EXPECT_LT(out.find(sixel_image.open), out.rfind(leave_alternate_screen));
}
