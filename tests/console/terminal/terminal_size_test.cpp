/*
 * Checks how raw terminal measures become a usable TerminalSize. A table pins exact results of
 * checked_size, a sweep holds its results to the limits the console namespace declares, and a
 * pseudo-terminal shows which source of pixels terminal_size prefers. That last test changes one
 * window size step by step, so its expectations depend on their order.
 */
#include "console/terminal/terminal_size.h"

#include <gtest/gtest.h>
#include <ostream>
#include <pty.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace console {
// GoogleTest finds this by argument-dependent lookup when a comparison fails, so it has to stay in
// the namespace of TerminalSize.
void PrintTo(const TerminalSize& size, std::ostream* out) {
    *out << size.columns << " x " << size.rows << " cells, " << size.pixel_width << " x "
         << size.pixel_height << " pixels";
}
} // namespace console

namespace {

using console::checked_size;
using console::TerminalSize;

struct SizeCase {
    const char* name;
    long rows, columns, pixel_width, pixel_height;
    TerminalSize checked;
};

TEST(TerminalSize, WhatTheTerminalTellsIsMadeSane) {
    // Pixels come out as whole pixels a cell times the cells kept: 805 / 80 = 10 gives 800, and
    // 330 / 25 = 13 gives 325. The cell is measured on the counts told, before they are cut to 500
    // x 1000: 65535 / 65535 = 1 keeps a pixel a cell, while 1000 / 65535 = 0 drops both sides. For
    // 100000 pixels the limit of 8192 leaves 102 and 327 a cell, hence 8160 x 8175.
    const SizeCase cases[] = {
        {"a usual terminal", 25, 80, 800, 325, {25, 80, 800, 325}},
        {"pixels not told", 25, 80, 0, 0, {25, 80, 0, 0}},
        {"remainders of a cell dropped", 25, 80, 805, 330, {25, 80, 800, 325}},
        {"no cells told", 0, 0, 800, 325, {25, 80, 0, 0}},
        {"no rows told", 0, 80, 800, 325, {25, 80, 0, 0}},
        {"negative cells", -3, -80, 800, 325, {25, 80, 0, 0}},
        {"one side of pixels told", 25, 80, 800, 0, {25, 80, 0, 0}},
        {"less than a pixel a cell", 25, 80, 10, 10, {25, 80, 0, 0}},
        {"less than a pixel a cell down", 25, 80, 800, 24, {25, 80, 0, 0}},
        {"1 x 1 pixels", 3, 3, 1, 1, {3, 3, 0, 0}},
        {"tiny cells are kept", 1, 1, 10, 20, {1, 1, 10, 20}},
        {"65535 cells", 65535, 65535, 0, 0, {500, 1000, 0, 0}},
        {"65535 cells of a pixel", 65535, 65535, 65535, 65535, {500, 1000, 1000, 500}},
        {"65535 cells and pixels less than a pixel a cell",
         65535,
         65535,
         1000,
         500,
         {500, 1000, 0, 0}},
        {"100000 pixels, the shape kept", 25, 80, 100000, 100000, {25, 80, 8160, 8175}},
        {"8192 pixels stand", 32, 128, 8192, 8192, {32, 128, 8192, 8192}},
        {"8K", 135, 480, 7680, 4320, {135, 480, 7680, 4320}},
        {"too thin once scaled", 2, 1000, 1000, 100000, {2, 1000, 0, 0}},
    };
    for (const SizeCase& c : cases) {
        EXPECT_EQ(checked_size(c.rows, c.columns, c.pixel_width, c.pixel_height), c.checked)
            << c.name;
    }
}

TEST(TerminalSize, CheckedSizesStayWithinTheBounds) {
    for (const long cells : {1L, 7L, 80L, 999L, 1001L, 65535L}) {
        for (const long pixels : {0L, 1L, 13L, 4000L, 8193L, 65535L, 100000L}) {
            const TerminalSize size = checked_size(cells, cells, pixels, pixels);
            EXPECT_GE(size.rows, 1);
            EXPECT_LE(size.rows, console::most_rows);
            EXPECT_LE(size.columns, console::most_columns);
            EXPECT_LE(size.pixel_width, console::most_pixels_on_a_side);
            EXPECT_LE(size.pixel_height, console::most_pixels_on_a_side);
            // Pixels are given for both sides or for neither; where given, the integer division
            // demands at least one whole pixel a cell.
            if (size.pixel_width != 0) {
                EXPECT_GE(size.pixel_width / size.columns, 1);
                EXPECT_GE(size.pixel_height / size.rows, 1);
            } else {
                EXPECT_EQ(size.pixel_height, 0);
            }
        }
    }
}

TEST(TerminalSize, ComesFromTheTerminalOrItsAnswer) {
    winsize told{};
    told.ws_row = 24;
    told.ws_col = 100;
    int master = -1, slave = -1;
    // The pixel fields of told are still zero, so at first pixels can come only from the
    // arguments.
    ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, &told), 0);
    EXPECT_EQ(console::terminal_size(slave), (TerminalSize{24, 100, 0, 0}));
    EXPECT_EQ(console::terminal_size(slave, 1000, 480), (TerminalSize{24, 100, 1000, 480}));
    EXPECT_EQ(console::terminal_size(slave, 10, 10), (TerminalSize{24, 100, 0, 0}));
    told.ws_xpixel = 1;
    told.ws_ypixel = 1;
    // Set through the master and read through the slave: the pair shares one window size.
    ioctl(master, TIOCSWINSZ, &told);
    EXPECT_EQ(console::terminal_size(slave, 1000, 480), (TerminalSize{24, 100, 1000, 480}))
        << "an unusable size from the terminal gives way to the answer";
    // 2000 / 100 = 20 and 960 / 24 = 40 make usable cells, so the terminal's own pixels now win
    // over the answer.
    told.ws_xpixel = 2000;
    told.ws_ypixel = 960;
    ioctl(master, TIOCSWINSZ, &told);
    EXPECT_EQ(console::terminal_size(slave, 1000, 480), (TerminalSize{24, 100, 2000, 960}));
    EXPECT_EQ(console::terminal_size(-1), TerminalSize{}) << "no terminal: 80 x 25";
    // A terminal reached over a socket or a pipe tells its pixels only by its answer.
    EXPECT_EQ(console::terminal_size(-1, 800, 325), (TerminalSize{25, 80, 800, 325}));
    close(slave);
    close(master);
}

} // namespace
