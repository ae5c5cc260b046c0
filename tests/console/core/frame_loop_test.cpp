#include "console/core/frame_loop.h"
#include "console/core/host.h"

#include <gtest/gtest.h>
#include <string>
#include <string_view>
#include <vector>

namespace {

using console::FramePacer;
using Now = console::Host::Presenting::Now;
using std::chrono::milliseconds;

// A host on a clock that moves only when it waits; it records when it presented and the
// deadlines it was asked to wait for, in milliseconds from the start.
class ClockHost : public console::Host {
  public:
    FramePacer::Clock::time_point now{std::chrono::hours(1)};
    const FramePacer::Clock::time_point start = now;
    Presenting answer;
    bool keys_typed = false; // every wait cut short by a key after 1 ms
    std::vector<long> presented, waits;

    long since_start() const {
        return static_cast<long>(std::chrono::duration_cast<milliseconds>(now - start).count());
    }
    bool open_graphics() override { return true; }
    void present(const console::ScreenModel&) override { presented.push_back(since_start()); }
    Presenting presenting() override { return answer; }
    void wait_until(FramePacer::Clock::time_point deadline) override {
        if (keys_typed)
            now += milliseconds(1);
        else if (deadline > now)
            now = deadline;
        waits.push_back(since_start());
    }
    std::string poll_key() override { return {}; }
    bool has_keyboard() const override { return false; }
    void wait_key(const console::ScreenModel&) override {}
    void report(const console::ScreenModel&, std::string_view) override {}
    void finish(const console::ScreenModel&) override {}
};

TEST(FrameLoop, PresentsAsTheHostSaysItCan) {
    struct Case {
        const char* what;
        milliseconds interval;
        Now now;
        bool keys_typed;
        std::vector<long> presented, waits;
    };
    const Case cases[] = {
        {"unpaced: every frame, never asleep",
         milliseconds(0),
         Now::when_due,
         false,
         {0, 0, 0, 0, 0, 0, 0},
         {}},
        {"at the interval, frames in bursts between",
         milliseconds(30),
         Now::when_due,
         false,
         {0, 30},
         {30, 60}},
        {"held by the host: frames on their step, nothing shown",
         milliseconds(30),
         Now::not_yet,
         false,
         {},
         {10, 20, 30, 40, 50, 60}},
        {"keys end the waits, presentations keep their interval",
         milliseconds(30),
         Now::when_due,
         true,
         {0},
         {1, 2, 3, 4, 5, 6}},
        {"at once, even between presentations",
         milliseconds(30),
         Now::at_once,
         true,
         {0, 1, 2, 3, 4, 5},
         {1, 2, 3, 4, 5, 6}},
    };
    for (const Case& c : cases) {
        ClockHost host;
        host.answer = {c.interval, c.now};
        host.keys_typed = c.keys_typed;
        console::FrameLoop loop([&host] { return host.now; });
        const console::ScreenModel model;
        for (int frame = 0; frame < 7; ++frame)
            loop.pace(host, model, 100);
        EXPECT_EQ(host.presented, c.presented) << c.what;
        EXPECT_EQ(host.waits, c.waits) << c.what;
    }
}

// A host that cannot take a presentation when one is due gets it at the first burst's end
// after it can, and the interval runs on from there.
TEST(FrameLoop, APresentationHeldBackGoesOutOnceTheHostIsReady) {
    ClockHost host;
    host.answer = {milliseconds(30), Now::not_yet};
    console::FrameLoop loop([&host] { return host.now; });
    const console::ScreenModel model;
    for (int frame = 0; frame < 5; ++frame)
        loop.pace(host, model, 100); // up to 40 ms, held
    host.answer.now = Now::when_due;
    for (int frame = 0; frame < 6; ++frame)
        loop.pace(host, model, 100);
    EXPECT_EQ(host.presented, (std::vector<long>{40, 70}));
}

} // namespace
