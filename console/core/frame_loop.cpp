/*
 * Called at the top of each animation frame: returns at once while another frame is due, otherwise
 * presents if the host can take it, then waits.
 */
#include "console/core/frame_loop.h"

namespace console {

void FrameLoop::pace(Host& host, const ScreenModel& screen, int frames_per_second) {
    using Now = Host::Presenting::Now;
    const Host::Presenting presenting = host.presenting();
    // A zero interval leaves the pacer untouched: each frame is shown, with no wait.
    if (presenting.interval <= FramePacer::Clock::duration::zero()) {
        host.present(screen);
        return;
    }
    pacer_.set_present_interval(presenting.interval);
    if (pacer_.next_frame_due(frames_per_second)) return;
    const bool present = presenting.now == Now::at_once ||
                         (presenting.now == Now::when_due && pacer_.presentation_due());
    if (present) {
        host.present(screen);
        pacer_.presented();
    }
    host.wait_until(pacer_.burst_deadline());
}

} // namespace console
