#include "console/terminal/terminal_output.h"

#include <cerrno>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <string>
#include <unistd.h>

namespace {

// A terminal whose far end reads only when the test says so.
struct StalledTerminal {
    int master = -1;
    int slave = -1;
    StalledTerminal() { EXPECT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0); }
    ~StalledTerminal() {
        if (master >= 0) close(master);
        close(slave);
    }
    bool slave_blocking() const { return !(fcntl(slave, F_GETFL) & O_NONBLOCK); }
    // What has arrived at the far end, as much as is there.
    std::string read_some() const {
        std::string out;
        char bytes[4096];
        pollfd ready{master, POLLIN, 0};
        while (::poll(&ready, 1, 0) == 1 && (ready.revents & POLLIN)) {
            const ssize_t count = ::read(master, bytes, sizeof bytes);
            if (count <= 0) break;
            out.append(bytes, static_cast<std::size_t>(count));
        }
        return out;
    }
};

std::string numbered(std::size_t length) {
    std::string text(length, ' ');
    for (std::size_t i = 0; i < length; ++i)
        text[i] = static_cast<char>('a' + i % 26);
    return text;
}

// More than a terminal that is not read can hold: sending never waits, what it does not take
// is kept in order and goes out as it makes room, and the description the shell shares with
// the program stays blocking all along.
TEST(TerminalOutput, KeepsWhatAStalledTerminalDoesNotTakeWithoutMakingItsInputNonBlocking) {
    StalledTerminal terminal;
    console::TerminalOutput output(terminal.slave, true);
    const std::string sent = numbered(1 << 20);
    output.send(sent);
    EXPECT_TRUE(output.pending());
    EXPECT_LT(output.pending_bytes(), sent.size()) << "the terminal took some";
    EXPECT_TRUE(terminal.slave_blocking());
    output.send("<end>");
    std::string received;
    for (int round = 0; round < 100'000 && output.pending(); ++round) {
        received += terminal.read_some();
        pollfd room{output.fd(), POLLOUT, 0};
        ::poll(&room, 1, 100);
        output.write_some();
    }
    received += terminal.read_some();
    EXPECT_FALSE(output.pending());
    EXPECT_EQ(received, sent + "<end>");
    EXPECT_TRUE(terminal.slave_blocking());
    EXPECT_FALSE(output.gone());
}

TEST(TerminalOutput, DropsWhatItKeptAndStopsOnceTheTerminalHasGone) {
    StalledTerminal terminal;
    console::TerminalOutput output(terminal.slave, true);
    output.send(numbered(1 << 20));
    EXPECT_TRUE(output.drop());
    EXPECT_FALSE(output.pending());
    EXPECT_FALSE(output.drop()) << "nothing kept: nothing was cut";

    close(terminal.master);
    terminal.master = -1;
    output.send("lost");
    EXPECT_TRUE(output.gone());
    EXPECT_EQ(output.error(), EIO);
    EXPECT_FALSE(output.pending());
}

} // namespace
