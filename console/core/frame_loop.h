#pragma once

#include "console/core/host.h"
#include "console/model/screen_model.h"
#include "console/system/frame_pacer.h"

#include <functional>

namespace console {

// The pacing of an animation, the same for every host: frames on their fixed step, the frames
// due since the last wake-up run in a burst, the host shows what they drew when a presentation
// is due and it can take one, and sleeps until the next frame and presentation are both due.
class FrameLoop {
  public:
    explicit FrameLoop(std::function<FramePacer::Clock::time_point()> now = FramePacer::Clock::now)
        : pacer_({}, std::move(now)) {}

    // At the top of every frame at `frames_per_second`.
    void pace(Host& host, const ScreenModel& screen, int frames_per_second);

  private:
    FramePacer pacer_;
};

} // namespace console
