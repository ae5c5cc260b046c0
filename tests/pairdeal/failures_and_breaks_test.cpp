/*
 * Checks how pairDeal ends when its output file can't be written or a signal stops it: the exit
 * status, the report, what stays on screen and what reaches the file. The tests run the program in
 * the fixture's own directory with a WatchingHost. To cause a break, the host asks break_when at
 * its pause checks and records the signal once, the first time the answer is true. A test prepares
 * the old file or the condition first, then runs, then reads the global screen and pairDeal.dat.
 */
#include "tests/pairdeal/pairdeal_fixture.h"

namespace {

using namespace pairdeal_test;

TEST_F(PairDeal, FileFailuresAreReported) {
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> prepare;
        const char* report;
        bool values_listed;
    };
    const Case cases[] = {
        {"read-only",
         [](const fs::path& file) {
             // The temporary stream closes at the end of this statement, so the bytes are written
             // before the mode turns read-only.
             std::ofstream(file) << "old\r\n";
             chmod(file.c_str(), 0444);
         },
         "\nPath/File access error in open_output_file\n", false},
        {"directory", [](const fs::path& file) { fs::create_directory(file); },
         "\nPath/File access error in open_output_file\n", false},
        {"disk full", [](const fs::path& file) { fs::create_symlink("/dev/full", file); },
         "\nDisk full in close_all_files\n", true},
    };
    const fs::path file = directory_ / "pairDeal.dat";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.prepare(file);
        WatchingHost host;
        EXPECT_EQ(run(host), 1);
        EXPECT_EQ(host.report_text(), c.report);
        // The title screen stays as the failure found it.
        const TextScreen& screen = console::screen().text;
        EXPECT_EQ(screen.at(5, 13).code, 'p');
        EXPECT_EQ(screen.at(6, 1).code, rule);
        EXPECT_EQ(screen.at(9, 80).code, rule);
        EXPECT_EQ(screen.at(7, 3).code != ' ', c.values_listed);
        // symlink_status doesn't follow links, so the directory and the link to /dev/full are
        // passed over and only the read-only file has its old bytes compared.
        if (fs::is_regular_file(fs::symlink_status(file))) {
            EXPECT_EQ(file_bytes("pairDeal.dat"), "old\r\n");
        }
        fs::remove_all(file); // the link itself, never what it points to
    }
}

TEST_F(PairDeal, ABreakBeforeTheFileLeavesAnOldFileAlone) {
    std::ofstream("pairDeal.dat") << "old layout\r\n";
    WatchingHost host;
    host.break_when = [](const console::ScreenModel& screen) {
        return screen.text.at(9, 1).code == rule;
    };
    // 130 is 128 plus SIGINT's number, 2, the host's default signal.
    EXPECT_EQ(run(host), 130);
    EXPECT_EQ(host.report_text(), "\n*Break*\n");
    EXPECT_EQ(file_bytes("pairDeal.dat"), "old layout\r\n");
    EXPECT_EQ(console::screen().text.at(7, 2).code, ' ');
}

TEST_F(PairDeal, ABreakOrTerminationMidDealKeepsTheFinishedLines) {
    for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal_number);
        WatchingHost host;
        host.break_signal = signal_number;
        host.break_when = [](const console::ScreenModel& screen) {
            // A value takes at most four columns, so seven values bring the cursor no further than
            // column 29; beyond column 30 at least eight are listed.
            return screen.row == 7 && screen.column > 30;
        };
        EXPECT_EQ(run(host), 128 + signal_number);
        // The list on screen, and the file: whole lines, at most the last value still missing.
        const TextScreen& screen = console::screen().text;
        std::vector<int> listed;
        std::istringstream list(row_text(screen, 7) + row_text(screen, 8));
        // Extraction ends at the first text that is not a number, such as the star of a break
        // report on row 8.
        for (int value; list >> value;)
            listed.push_back(value);
        // ASSERT, not EXPECT: an empty list must end the test here, because end() - 1 below needs
        // an element.
        ASSERT_GE(listed.size(), 8u);
        const std::string bytes = file_bytes("pairDeal.dat");
        const std::string all = layout_for(listed);
        const std::string but_last = layout_for(std::vector<int>(listed.begin(), listed.end() - 1));
        EXPECT_TRUE(bytes == all || bytes == but_last) << bytes;
        EXPECT_LT(listed.size(), 40u);
    }
}

TEST_F(PairDeal, ABreakWhileTheBoardIsDrawnLeavesTheCardsSoFar) {
    WatchingHost host;
    TextScreen at_break;
    host.break_when = [&at_break](const console::ScreenModel& screen) {
        // The copy is renewed at each check until the condition holds, so it ends up as the screen
        // at the moment of the break.
        at_break = screen.text;
        return screen.row == 11; // the number row of the first card row is done
    };
    EXPECT_EQ(run(host), 130);
    const TextScreen& board = console::screen().text;
    EXPECT_EQ(row_text(board, 6, 59, 62), " 10 ");
    EXPECT_EQ(board.at(17, 5).background, 1) << "the last card row is not drawn";
    EXPECT_EQ(file_bytes("pairDeal.dat").size(), 231u);
    // The report is printed on the row after the cursor's and changes no other cell.
    EXPECT_EQ(row_text(board, 12, 1, 8), "*Break* ");
    for (int row = 1; row <= 25; ++row) {
        // On row 12 the report fills columns 1 to 7, so the comparison starts at column 8 there.
        for (int column = row == 12 ? 8 : 1; column <= 80; ++column)
            EXPECT_EQ(board.at(row, column), at_break.at(row, column)) << row << ", " << column;
    }
}

} // namespace
