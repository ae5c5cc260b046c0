#include "console/hosts/window/common/session_bus_inhibit.h"

#include <gtest/gtest.h>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

using Clock = console::SessionBusInhibit::Clock;

// A bus at a socket of the test's own that takes the connection and, unless told to talk
// nonsense, never says a word: the client's handshake is never answered.
class UnansweringBus : public ::testing::Test {
  protected:
    void SetUp() override {
        char folder[] = "/tmp/unanswering-bus-XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        folder_ = folder;
        path_ = folder_ + "/bus";
        listener_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        ASSERT_GE(listener_, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        path_.copy(address.sun_path, sizeof address.sun_path - 1);
        ASSERT_EQ(bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        ASSERT_EQ(listen(listener_, 4), 0);
    }
    void TearDown() override {
        if (client_ >= 0) close(client_);
        if (listener_ >= 0) close(listener_);
        unlink(path_.c_str());
        rmdir(folder_.c_str());
    }
    std::string address() const { return "unix:path=" + path_; }
    void take_the_connection() { client_ = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC); }

    std::string folder_, path_;
    int listener_ = -1;
    int client_ = -1;
};

const console::InhibitRequest request{"zarnline", "a test", 0x400001};

TEST_F(UnansweringBus, AskingReturnsAtOnceAndGivesUpPastItsPatience) {
    console::SessionBusInhibit bus;
    const Clock::time_point start = Clock::now();
    // Blocking here is the fault: the test would never get past this line.
    ASSERT_TRUE(bus.inhibit(address(), request, start));
    take_the_connection();
    bus.pump(start + std::chrono::seconds(1));
    EXPECT_FALSE(bus.delivered());
    EXPECT_TRUE(bus.asking());
    bus.pump(start + console::SessionBusInhibit::patience);
    EXPECT_FALSE(bus.asking());
}

TEST_F(UnansweringBus, NonsenseForAnAnswerEndsTheAsking) {
    console::SessionBusInhibit bus;
    const Clock::time_point start = Clock::now();
    ASSERT_TRUE(bus.inhibit(address(), request, start));
    take_the_connection();
    const char nonsense[] = "\x7fREJECTED nothing you know\r\n\x01\x02";
    ASSERT_GT(write(client_, nonsense, sizeof nonsense), 0);
    close(client_);
    client_ = -1;
    // Each pump reads what has come; a bounded number of them sees the connection end.
    for (int i = 0; i < 100 && bus.asking(); ++i) {
        bus.pump(start);
        usleep(10000);
    }
    EXPECT_FALSE(bus.asking());
    EXPECT_FALSE(bus.delivered());
}

TEST(SessionBusInhibit, NoBusNothingAsked) {
    console::SessionBusInhibit bus;
    EXPECT_FALSE(bus.inhibit("", request, Clock::now()));
    EXPECT_FALSE(bus.inhibit("unix:path=/nonexistent/bus", request, Clock::now()));
    EXPECT_FALSE(bus.asking());
}

} // namespace
