#include "console/system/signals.h"
#include "tests/support/run_program.h"

#include <csignal>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace {

using test_support::run_program;

TEST(Ending, ANormalEndIsStatus0AndFinishesTheHost) {
    console::HeadlessHost host;
    EXPECT_EQ(run_program(host, [] { console::print_text("hi", false); }), 0);
    EXPECT_TRUE(host.finished());
    EXPECT_EQ(host.report_text(), "");
    EXPECT_EQ(console::screen().text.at(1, 1).code, 'h');
}

TEST(Ending, AGraphicsScreenGivesWayToAClearedTextScreen) {
    console::HeadlessHost host;
    run_program(host, [] {
        console::print_text("old", false);
        console::open_graphics_screen();
        console::draw_line(0, 0, 319, 199, 4);
        console::end_program();
    });
    const console::ScreenModel& screen = console::screen();
    EXPECT_EQ(screen.mode, console::ScreenMode::text);
    EXPECT_EQ(screen.text.at(1, 1).code, ' ');
    EXPECT_EQ(screen.row, 1);
}

TEST(FailureReport, IsALineEndTheMessageALocationAndALineEnd) {
    console::HeadlessHost host;
    EXPECT_EQ(run_program(host, [] { console::move_cursor(0, 0); }), 1);
    EXPECT_EQ(host.report_text(), "\nIllegal function call in move_cursor\n");
    EXPECT_EQ(host.key_waits(), 0);
}

TEST(FailureReport, WaitsForAKeyOnlyWhereThereIsAKeyboard) {
    console::HeadlessHost host;
    host.set_keyboard(true);
    EXPECT_EQ(run_program(host, [] { console::move_cursor(0, 0); }), 1);
    EXPECT_EQ(host.report_text(),
              "\nIllegal function call in move_cursor\nHit any key to return to system");
    EXPECT_EQ(host.key_waits(), 1);
}

TEST(FailureReport, NoGraphicsScreenIsAnIllegalFunctionCall) {
    console::HeadlessHost host;
    host.set_graphics_available(false);
    EXPECT_EQ(run_program(host, [] { console::open_graphics_screen(); }), 1);
    EXPECT_EQ(host.report_text(), "\nIllegal function call in open_graphics_screen\n");
}

TEST(FailureReport, FilesAreClosedWithWhatWasWritten) {
    const auto dir = std::filesystem::temp_directory_path() / "failure-files";
    std::filesystem::create_directories(dir);
    const std::string name = (dir / "lines.dat").string();
    console::HeadlessHost host;
    EXPECT_EQ(run_program(host,
                          [&name] {
                              console::open_output_file(name, 1);
                              console::write_number_line(1, 12);
                              console::set_colour(99);
                          }),
              1);
    std::ifstream in(name, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), " 12 \r\n");
    std::filesystem::remove_all(dir);
}

TEST(Signals, TheBreakKeyIsReportedAndEndsWithStatus130) {
    console::HeadlessHost host;
    host.set_keyboard(true);
    EXPECT_EQ(run_program(host,
                          [] {
                              console::record_signal_for_test(SIGINT);
                              console::check_break();
                              console::print_text("not reached", false);
                          }),
              128 + SIGINT);
    EXPECT_EQ(host.report_text(), "\n*Break*\nHit any key to return to system");
    EXPECT_EQ(console::screen().text.at(1, 1).code, ' ');
}

TEST(Signals, TerminationEndsQuietlyWith128PlusTheSignal) {
    for (const int signal_number : {SIGTERM, SIGHUP}) {
        console::HeadlessHost host;
        EXPECT_EQ(run_program(host,
                              [signal_number] {
                                  console::record_signal_for_test(signal_number);
                                  console::check_break();
                              }),
                  128 + signal_number);
        EXPECT_EQ(host.report_text(), "");
    }
}

TEST(Signals, AnAnimationEndsCleanlyOnAnySignalAtItsNextPoll) {
    console::HeadlessHost host;
    EXPECT_EQ(run_program(host,
                          [] {
                              console::record_signal_for_test(SIGINT);
                              static_cast<void>(console::poll_key());
                          }),
              128 + SIGINT);
    EXPECT_EQ(host.report_text(), "");
    EXPECT_EQ(host.polls(), 0);
}

} // namespace
