// Both programs run with a small stack (`ulimit -s 64`), as a constrained account or service
// may start them: they draw, end as usual and give the terminal back, in every way of drawing.
#include "tests/support/program_on_pty.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;
using test_support::ProgramOnPty;

// True only when line input, echo and signal keys are all on; if tcgetattr fails, the zeroed flags
// give false.
bool modes_given_back(int terminal) {
    termios now{};
    tcgetattr(terminal, &now);
    return (now.c_lflag & (ICANON | ECHO | ISIG)) == (ICANON | ECHO | ISIG);
}

struct Terminal {
    const char* name;
    std::string answers;
};

TEST(SmallStack, ZarnlineDrawsAndEndsOnAKeyInEveryWayOfDrawing) {
    // The replies differ in what they offer: kitty's OK to a graphics query, or a 4 among the
    // device attributes for sixel, where 325 x 800 pixels also make cells 13 tall and 10 wide.
    for (const Terminal& t :
         {Terminal{"cells", "\x1b[?1;2c"}, Terminal{"kitty", "\x1b_Gi=31;OK\x1b\\\x1b[?62c"},
          Terminal{"sixel", "\x1b[4;325;800t\x1b[?63;1;2;4;6c"}}) {
        SCOPED_TRACE(t.name);
        ProgramOnPty terminal(ZARNLINE_SMALL_STACK, 25, 80, t.answers);
        EXPECT_TRUE(test_support::eventually([&] { return terminal.count("\x1b[5n") >= 3; }, 10s))
            << "not drawing";
        terminal.type("q");
        int status = -1;
        // Fatal on failure, since status holds an exit status only once the program has ended.
        ASSERT_TRUE(terminal.ended(status, 10s)) << "a key did not end it";
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
        EXPECT_NE(terminal.all_output().find("\x1b[?1049l"), std::string::npos);
        EXPECT_TRUE(modes_given_back(terminal.slave()));
    }
}

TEST(SmallStack, PairDealDealsWritesItsFileAndLeavesTheBoard) {
    // The program writes pairDeal.dat to its current directory, so it is started in a fresh one.
    const std::filesystem::path before = std::filesystem::current_path();
    char folder[] = "/tmp/small-stack-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    std::filesystem::current_path(folder);
    int status = -1;
    {
        ProgramOnPty terminal(PAIRDEAL_SMALL_STACK, 25, 80, "");
        EXPECT_TRUE(terminal.ended(status, 10s)) << "it did not end";
        EXPECT_TRUE(modes_given_back(terminal.slave()));
        EXPECT_NE(terminal.all_output().find(" 40 "), std::string::npos) << "no board";
    }
    std::filesystem::current_path(before);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    const auto file = std::filesystem::path(folder) / "pairDeal.dat";
    // Each value from 1 to 40 takes a line of blank, digits, blank, CR and LF: 9 x 5 + 31 x 6 =
    // 231 bytes. A missing file counts as 0, because file_size would throw.
    EXPECT_EQ(std::filesystem::exists(file) ? std::filesystem::file_size(file) : 0u, 231u);
    std::filesystem::remove_all(folder);
}

} // namespace
