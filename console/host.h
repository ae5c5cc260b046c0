#pragma once

#include "console/errors.h"
#include "console/model/screen_model.h"

#include <optional>
#include <string>
#include <string_view>

namespace console {

// Thrown by a host from poll_key or pace_frame when its screen was taken away in the middle of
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

    // The model changed outside an animation's frames. Only a host that draws as a program
    // prints (the text screen) needs to hear it; the others present in pace_frame.
    virtual void screen_changed(const ScreenModel&) {}

    // Renders now: the program is about to wait or to end.
    virtual void present(const ScreenModel& screen) = 0;

    // Called before every animation frame: holds frames to `frames_per_second` on a fixed
    // time step and presents at the display's own rate, asleep in between.
    virtual void pace_frame(const ScreenModel& screen, int /*frames_per_second*/) {
        present(screen);
    }

    // One waiting key's text, or empty text; never waits. May throw ScreenTakenAway, as may
    // pace_frame.
    virtual std::string poll_key() = 0;

    // Acts on pause and suspend requests of a program that checks for break between steps;
    // only a host with a keyboard of its own to pause from has any.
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
