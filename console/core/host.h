#pragma once

#include "console/model/screen_model.h"
#include "console/system/errors.h"
#include "console/system/frame_pacer.h"

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace console {

// Thrown by a host from poll_key or wait_until when its screen was taken away in the middle of
// a run (a display that went away, a screen saver's window destroyed): the run ends there, with
// the failure report of `error` where there is one, as a normal end where there is none.
struct ScreenTakenAway {
    std::optional<Error> error;
};

// Where a run's screen and keyboard live: a window, a terminal, or a test's script.
// A host renders the screen model it is given and keeps no screen state of its own beyond a
// private copy of what it last showed.
class Host {
  public:
    virtual ~Host() = default;

    // Makes the graphics screen visible; false when nothing here can show it.
    virtual bool open_graphics() = 0;

    // The model changed. Only a host that draws as a program prints (the text screen) needs to
    // hear it; the others show the model when asked to present.
    virtual void screen_changed(const ScreenModel&) {}

    // Renders now: a frame is due to be shown, or the program is about to wait or to end.
    virtual void present(const ScreenModel& screen) = 0;

    // How an animation's frames may be shown here, asked before every frame. The console runs
    // the frames on their fixed step and presents at most once an `interval` (the display's
    // refresh, a terminal's own rate); an interval of zero presents every frame, unpaced.
    struct Presenting {
        enum class Now {
            when_due, // at the interval
            not_yet,  // the last presentation is still being taken (a terminal's flow control)
            at_once,  // what was shown is gone (a resize): the next chance presents it whole
        };
        std::chrono::steady_clock::duration interval{};
        Now now = Now::when_due;
    };
    virtual Presenting presenting() { return {}; }

    // Between frames: waits until `deadline` or until a key comes, whichever is first; a
    // signal ends the wait at once. May throw ScreenTakenAway, as may poll_key.
    virtual void wait_until(std::chrono::steady_clock::time_point deadline) {
        sleep_until_steady(deadline);
    }

    // One waiting key's text, or empty text; never waits.
    virtual std::string poll_key() = 0;

    // Acts on pause and suspend requests of a program that checks for break between steps;
    // only a host with a keyboard of its own to pause from has any. Not screen_changed: a
    // program may print many times between two checks, or never check at all.
    virtual void check_pause(const ScreenModel&) {}

    // Whether a person can press a key here to dismiss a failure report (not where the screen
    // was taken away).
    virtual bool has_keyboard() const = 0;

    // Waits for one key; returns early when a signal is recorded.
    virtual void wait_key(const ScreenModel& screen) = 0;

    // The text of a failure report or of its key prompt. On a text screen the console has
    // printed it into the model already: a host that shows the model has nothing more to do.
    virtual void report(const ScreenModel& screen, std::string_view text) = 0;

    // The last step of every run: the display and the terminal as the user expects them.
    virtual void finish(const ScreenModel& screen) = 0;

    // The system's error number where output could not be written (a full disk, a closed
    // pipe), 0 while it could.
    virtual int output_error() const { return 0; }
};

} // namespace console
