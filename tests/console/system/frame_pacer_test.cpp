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
        return FramePacer(present_interval, [this] { return now; });
    }
    void sleep_until(FramePacer::Clock::time_point until) {
        if (until <= now) return;
        sleeps.push_back(since_start(until));
        now = until;
    }
    // A frame of a loop that never presents: the step alone decides the sleeps.
    void wait_for_frame(FramePacer& pacer, int frames_per_second) {
        if (!pacer.next_frame_due(frames_per_second)) sleep_until(pacer.burst_deadline());
    }
    long since_start(FramePacer::Clock::time_point when) const {
        return static_cast<long>(std::chrono::duration_cast<milliseconds>(when - start).count());
    }
};

TEST(FramePacer, FramesKeepAFixedStepWhateverTheWorkTakes) {
    FakeTime time;
    FramePacer pacer = time.pacer(milliseconds(33));
    for (int frame = 0; frame < 5; ++frame) {
        time.wait_for_frame(pacer, 100);
        time.now += milliseconds(3); // the frame's own work
    }
    EXPECT_EQ(time.sleeps, (std::vector<long>{10, 20, 30, 40}));
}

TEST(FramePacer, ALateFrameCatchesUpButABacklogIsDropped) {
    FakeTime time;
    FramePacer pacer = time.pacer(milliseconds(33));
    time.wait_for_frame(pacer, 100);
    time.now += milliseconds(35); // three frames late: they run at once, then the step holds
    for (int frame = 0; frame < 5; ++frame)
        time.wait_for_frame(pacer, 100);
    EXPECT_EQ(time.sleeps, (std::vector<long>{40, 50}));

    time.now += std::chrono::seconds(2); // a suspend: start afresh rather than race
    time.wait_for_frame(pacer, 100);
    time.wait_for_frame(pacer, 100);
    EXPECT_EQ(time.sleeps, (std::vector<long>{40, 50, 2060}));
}

TEST(FramePacer, ANewRateStartsItsOwnStep) {
    FakeTime time;
    FramePacer pacer = time.pacer(milliseconds(33));
    time.wait_for_frame(pacer, 100);
    time.wait_for_frame(pacer, 100);
    time.wait_for_frame(pacer, 50);
    time.wait_for_frame(pacer, 50);
    EXPECT_EQ(time.sleeps, (std::vector<long>{10, 30}));
}

TEST(FramePacer, PresentationsComeAtTheirIntervalWithoutABurstAfterADelay) {
    FakeTime time;
    FramePacer pacer = time.pacer(milliseconds(30));
    EXPECT_TRUE(pacer.presentation_due()); // before the first frame
    pacer.presented();
    std::vector<long> presented_at;
    for (int frame = 0; frame < 13; ++frame) {
        if (pacer.next_frame_due(100)) continue;
        if (pacer.presentation_due()) {
            presented_at.push_back(time.since_start(time.now));
            pacer.presented();
        }
        time.sleep_until(pacer.burst_deadline());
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
            time.sleep_until(pacer.burst_deadline());
        }
        frames_at.push_back(time.since_start(time.now));
    }
    EXPECT_EQ(time.sleeps, (std::vector<long>{16, 32, 48, 64, 80, 96}));
    EXPECT_EQ(presented_at, (std::vector<long>{0, 16, 32, 48, 64, 80}));
    // Frame n is due at n * 10 ms and runs at the first wake-up at or after that.
    EXPECT_EQ(frames_at, (std::vector<long>{0, 16, 32, 32, 48, 64, 64, 80, 80, 96}));
}

} // namespace
