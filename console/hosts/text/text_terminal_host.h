#pragma once

#include "console/core/host.h"
#include "console/hosts/text/text_presenter.h"
#include "console/model/screen_model.h"
#include "console/terminal/capabilities.h"
#include "console/terminal/terminal_keys.h"
#include "console/terminal/terminal_line.h"
#include "console/terminal/terminal_session.h"

#include <chrono>
#include <string>
#include <string_view>

namespace console {

// The 80 x 25 text screen on the user's terminal; on anything else, the final screen as plain
// text when the run ends.
class TextTerminalHost : public Host {
  public:
    // Over any pair of descriptors: what is at their far end is the line's to say.
    explicit TextTerminalHost(const TerminalLine& line,
                              const TerminalCapabilities& terminal = read_terminal_capabilities());
    // On the process's own terminal, as isatty finds the descriptors.
    explicit TextTerminalHost(int in_fd = 0, int out_fd = 1,
                              const TerminalCapabilities& terminal = read_terminal_capabilities())
        : TextTerminalHost(TerminalLine::found(in_fd, out_fd), terminal) {}
    ~TextTerminalHost() override;

    bool open_graphics() override { return false; }
    void screen_changed(const ScreenModel& screen) override;
    void present(const ScreenModel& screen) override;
    std::string poll_key() override;
    void check_pause(const ScreenModel& screen) override;
    bool has_keyboard() const override;
    void wait_key(const ScreenModel& screen) override;
    void report(const ScreenModel& screen, std::string_view text) override;
    void finish(const ScreenModel& screen) override;
    int output_error() const override { return session_.write_error(); }

    // Where nobody would see the screen once the program ends (a terminal window opened for
    // it, which closes with it): a normal end on a terminal writes `note` as a line below the
    // screen and waits for a key. After a failure report, which waits already, it does not.
    void hold_at_end(std::string note) { closing_note_ = std::move(note); }

  private:
    void start_terminal();
    // Asks the terminal what the environment cannot tell: whether it decodes the UTF-8 the
    // locale names, and its colours where its terminfo entry may say too few.
    void ask_terminal();
    // Draws what changed; `whole`: the picture must reach the terminal, however long that takes.
    void draw(const ScreenModel& screen, bool whole);
    void redraw_all(const ScreenModel& screen);
    // Reads what was typed; whether the last key was the pause key.
    bool pause_key_typed();
    void wait_for_any_key(const ScreenModel& screen, bool typed_counts);
    // The end on a terminal smaller than the screen's content.
    void show_as_lines(const ScreenModel& screen);
    void hold();

    TerminalSession session_;
    TerminalCapabilities terminal_;
    bool drawing_; // output is a terminal
    bool started_ = false;
    bool finished_ = false;
    bool reported_ = false;
    std::string closing_note_;
    TerminalCharacters characters_;
    TextColours colours_;
    ShownText shown_;
    std::chrono::steady_clock::time_point last_draw_{};
    std::chrono::steady_clock::time_point last_key_check_{};
    TerminalKeys keys_; // the pause key is the host's own

    static constexpr unsigned char ctrl_s = 0x13;
};

} // namespace console
