#pragma once

#include "console/host.h"
#include "console/model/screen_model.h"
#include "console/terminal/terminal_session.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

namespace console {

// What each code page 437 code is written as on a terminal of a given character set: the
// character itself where the set has it, else a plain ASCII stand-in.
class TerminalGlyphs {
  public:
    // `codeset` as nl_langinfo(CODESET) names it: "UTF-8", "ANSI_X3.4-1968", "ISO-8859-1".
    explicit TerminalGlyphs(const std::string& codeset);
    const std::string& operator[](std::uint8_t code) const { return bytes_[code]; }

  private:
    std::array<std::string, 256> bytes_;
};

// The text screen as the terminal shows it now, as far as we know: what the last draw left.
struct ShownText {
    // A cell no model cell can equal, so a draw after `invalidate` rewrites every cell.
    static constexpr TextCell invalid{0, 0xFF, 0xFF};
    std::array<TextCell, text_columns * text_rows> cells;
    int foreground = -1; // the terminal's current colours; -1: not known
    int background = -1;
    int row = 0; // the terminal's cursor, from 1; 0: not known
    int column = 0;

    ShownText() { invalidate(); }
    void invalidate();
};

// The bytes that turn `shown` into `screen` on a terminal of `rows` x `columns`, drawing the
// model from the top left, clipped to the terminal: only cells that changed, cursor moves in
// place of rewrites, colour codes only on change. Never writes past the right edge, so it
// relies on no wrapping. Brings `shown` up to date.
std::string render_text(const TextScreen& screen, ShownText& shown, int rows, int columns,
                        const TerminalGlyphs& glyphs);

// The screen as plain UTF-8 text: trailing blanks trimmed on every row, trailing empty rows
// dropped, each row ending in a line feed.
std::string plain_text(const TextScreen& screen);

// The 80 x 25 text screen on the user's terminal; on anything else, the final screen as plain
// text when the run ends.
class TextTerminalHost : public Host {
  public:
    explicit TextTerminalHost(int in_fd = 0, int out_fd = 1);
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

  private:
    void start_terminal();
    void draw(const ScreenModel& screen);
    void redraw_all(const ScreenModel& screen);
    void write_report(std::string_view text);

    TerminalSession session_;
    bool drawing_; // output is a terminal
    bool started_ = false;
    bool finished_ = false;
    TerminalGlyphs glyphs_;
    ShownText shown_;
    std::chrono::steady_clock::time_point last_draw_{};
    std::string reports_; // every report so far, to show again after a redraw
    bool report_started_ = false;
};

} // namespace console
