#pragma once

#include "console/core/host.h"
#include "console/hosts/window/common/display_trouble.h"
#include "console/hosts/window/common/fps_overlay.h"
#include "console/hosts/window/common/window_painter.h"
#include "console/hosts/window/loader/program_identity.h"
#include "console/hosts/window/loader/window_target.h"
#include "console/system/frame_pacer.h"

#include <memory>
#include <string_view>

namespace console {

// What every window host does, whatever display library makes its window: it draws where it
// was told and names itself as the program asked; it paints the model through one painter,
// with the frame rate over it where that is shown; it presents at the display's refresh,
// writes reports on standard output, and ends the run the program's way once the window is
// taken away. A host adds the window, its events and its canvases.
class WindowHost : public Host {
  public:
    WindowHost(const WindowHost&) = delete;
    WindowHost& operator=(const WindowHost&) = delete;

    Presenting presenting() override { return {present_interval_}; }
    void report(const ScreenModel& screen, std::string_view text) override;

    // Whether it draws in a window not its own (a screen saver's, another client's, the
    // root), where SIGTERM is how whatever started it ends it.
    bool in_screen_saver() const { return target_.in_screen_saver(); }
    // Frames a second and CPU load in a corner of what the window shows, never in the model.
    void show_frame_rate(bool shown) { fps_ = shown ? std::make_unique<FpsOverlay>() : nullptr; }

    // The size of a window of its own where -geometry asks none.
    static constexpr int initial_width = 960;
    static constexpr int initial_height = 720;

  protected:
    // The painter draws on the host's canvases: `make` gives them, `last_resort` is the one a
    // failing canvas gives way to.
    WindowHost(const WindowTarget& target, ProgramIdentity identity,
               WindowPainter::CanvasMaker make, CanvasKind last_resort);

    const WindowTarget& target() const { return target_; }
    const ProgramIdentity& identity() const { return identity_; }
    WindowPainter& painter() { return painter_; }
    const WindowPainter& painter() const { return painter_; }
    // Paints `screen` in a window of this size.
    void paint(const ScreenModel& screen, int width, int height) {
        painter_.paint(screen, width, height, fps_.get());
    }
    FramePacer::Clock::duration present_interval() const { return present_interval_; }
    // Presents on a display refreshed `refresh_hz` times a second (0 or less where it does
    // not say).
    void pace_to(int refresh_hz) { present_interval_ = presentation_interval(target_, refresh_hz); }

    // Whether the window was taken away: nothing is shown or read from then on.
    bool taken_away() const { return taken_away_; }
    // Ends the run once `found` holds any trouble: a window taken back by whoever gave it is
    // the end of a screen saver's turn; a lost display or a failed request is a failure.
    // Throws ScreenTakenAway.
    void end_if_taken_away(const DisplayTrouble& found);

    // What a host that is destroyed unfinished finishes with. Static: a screen model is too
    // large for the stack of a program run with a small one.
    static const ScreenModel& nothing_shown();

  private:
    WindowTarget target_;
    ProgramIdentity identity_;
    std::unique_ptr<FpsOverlay> fps_;
    FramePacer::Clock::duration present_interval_ = std::chrono::milliseconds(16);
    bool taken_away_ = false;
    WindowPainter painter_;
};

} // namespace console
