#pragma once

#include "console/host.h"
#include "console/hosts/pixel/pixel_presenter.h"
#include "console/system/frame_pacer.h"
#include "console/terminal/capabilities.h"
#include "console/terminal/key_decoder.h"
#include "console/terminal/terminal_session.h"

#include <chrono>
#include <memory>
#include <string>
#include <string_view>

namespace console {

// The graphics screen drawn in character cells on the user's terminal, for when there is no
// display to open a window on: over ssh, on the Linux console, in tmux.
class PixelTerminalHost : public Host {
  public:
    // Standard input and output are terminals.
    static bool usable();

    explicit PixelTerminalHost(int in_fd = 0, int out_fd = 1,
                               const TerminalCapabilities& terminal = terminal_capabilities());
    ~PixelTerminalHost() override;

    bool open_graphics() override;
    void screen_changed(const ScreenModel&) override {}
    void present(const ScreenModel& screen) override;
    void pace_frame(const ScreenModel& screen, int frames_per_second) override;
    std::string poll_key() override;
    bool has_keyboard() const override;
    void wait_key(const ScreenModel& screen) override;
    void report(const ScreenModel& screen, std::string_view text) override;
    void finish(const ScreenModel& screen) override;

    // Bytes written to the terminal so far, for the benchmark.

  private:
    void draw(const ScreenModel& screen);
    void suspend();
    // Ctrl+Z from elsewhere (SIGTSTP), a resize, a continue after a stop.
    void act_on_signals();
    void terminal_lost();
    void write(std::string_view bytes);

    TerminalSession session_;
    PixelPresenter presenter_;
    FramePacer pacer_;
    KeyDecoder decoder_;
    CellGrid shown_;
    bool shown_valid_ = false; // the terminal shows `shown_`
    // The screen `shown_` was rendered from, to render only what changed since.
    std::unique_ptr<GraphicsScreen> rendered_ = std::make_unique<GraphicsScreen>();
    bool rendered_valid_ = false;
    bool graphics_open_ = false;
    bool finished_ = false;
    bool lost_ = false;
    int rows_ = 0;
    int columns_ = 0;
    unsigned char suspend_key_ = 0; // the user's suspend character, 0 when there is none
    std::chrono::steady_clock::time_point last_poll_{};
};

} // namespace console
