#include "console/system/frame_pacer.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

using console::FramePacer;
using std::chrono::milliseconds;

// A clock that moves only when told to or when the pacer sleeps, and the sleeps it was asked
// for, in milliseconds from the start.
struct FakeTime {
    FramePacer::Clock::time_point now{std::chrono::hours(1)};
    const FramePacer::Clock::time_point start = now;
    std::vector<long> sleeps;

    FramePacer pacer(milliseconds present_interval) {
        return FramePacer(present_interval, {[this] { return now; },
                                             [this](FramePacer::Clock::time_point until) {
                                                 sleeps.push_back(since_start(until));
                                                 now = until;
                                             }});
    }
    long since_start(FramePacer::Clock::time_point when) const {
        return static_cast<long>(std::chrono::duration_cast<milliseconds>(when - start).count());
    }
};

TEST(FramePacer, FramesKeepAFixedStepWhateverTheWorkTakes) {
    FakeTime time;
    FramePacer pacer = time.pacer(milliseconds(33));
    for (int frame = 0; frame < 5; ++frame) {
        pacer.wait_for_frame(100);
        time.now += milliseconds(3); // the frame's own work
    }
    EXPECT_EQ(time.sleeps, (std::vector<long>{10, 20, 30, 40}));
}

TEST(FramePacer, ALateFrameCatchesUpButABacklogIsDropped) {
    FakeTime time;
    FramePacer pacer = time.pacer(milliseconds(33));
    pacer.wait_for_frame(100);
    time.now += milliseconds(35); // three frames late: they run at once, then the step holds
    for (int frame = 0; frame < 5; ++frame)
        pacer.wait_for_frame(100);
    EXPECT_EQ(time.sleeps, (std::vector<long>{40, 50}));

    time.now += std::chrono::seconds(2); // a suspend: start afresh rather than race
    pacer.wait_for_frame(100);
    pacer.wait_for_frame(100);
    EXPECT_EQ(time.sleeps, (std::vector<long>{40, 50, 2060}));
}

TEST(FramePacer, ANewRateStartsItsOwnStep) {
    FakeTime time;
    FramePacer pacer = time.pacer(milliseconds(33));
    pacer.wait_for_frame(100);
    pacer.wait_for_frame(100);
    pacer.wait_for_frame(50);
    pacer.wait_for_frame(50);
    EXPECT_EQ(time.sleeps, (std::vector<long>{10, 30}));
}

TEST(FramePacer, PresentationsComeAtTheirIntervalWithoutABurstAfterADelay) {
    FakeTime time;
    FramePacer pacer = time.pacer(milliseconds(30));
    EXPECT_TRUE(pacer.presentation_due()); // before the first frame
    pacer.presented();
    pacer.wait_for_frame(100);
    std::vector<long> presented_at;
    for (int frame = 0; frame < 10; ++frame) {
        if (pacer.presentation_due()) {
            presented_at.push_back(time.since_start(time.now));
            pacer.presented();
        }
        pacer.wait_for_frame(100);
    }
    EXPECT_EQ(presented_at, (std::vector<long>{30, 60, 90}));

    time.now += milliseconds(95); // a slow frame: one presentation, then the interval again
    EXPECT_TRUE(pacer.presentation_due());
    pacer.presented();
    EXPECT_FALSE(pacer.presentation_due());
    time.now += milliseconds(30);
    EXPECT_TRUE(pacer.presentation_due());
}

// A host that presents at 16 ms and runs frames at 100 a second wakes once a presentation:
// the frames due by then run at once, and over time exactly one frame runs each 10 ms.
TEST(FramePacer, BurstsWakeOncePerPresentationAndKeepTheStep) {
    FakeTime time;
    FramePacer pacer = time.pacer(milliseconds(16));
    std::vector<long> frames_at, presented_at;
    for (int frame = 0; frame < 10; ++frame) {
        if (!pacer.next_frame_due(100)) {
            if (pacer.presentation_due()) {
                presented_at.push_back(time.since_start(time.now));
                pacer.presented();
            }
            pacer.sleep_until_burst();
        }
        frames_at.push_back(time.since_start(time.now));
    }
    EXPECT_EQ(time.sleeps, (std::vector<long>{16, 32, 48, 64, 80, 96}));
    EXPECT_EQ(presented_at, (std::vector<long>{0, 16, 32, 48, 64, 80}));
    // Frame n is due at n * 10 ms and runs at the first wake-up at or after that.
    EXPECT_EQ(frames_at, (std::vector<long>{0, 16, 32, 32, 48, 64, 64, 80, 80, 96}));
}

} // namespace
