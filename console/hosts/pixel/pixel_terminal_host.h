#pragma once

#include "console/core/host.h"
#include "console/hosts/pixel/output_flow.h"
#include "console/hosts/pixel/picture_sink.h"
#include "console/hosts/pixel/terminal_questions.h"
#include "console/hosts/pixel/way_of_drawing.h"
#include "console/terminal/ask_terminal.h"
#include "console/terminal/capabilities.h"
#include "console/terminal/owed_answers.h"
#include "console/terminal/terminal_keys.h"
#include "console/terminal/terminal_line.h"
#include "console/terminal/terminal_session.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace console {

// The graphics screen drawn on the user's terminal, for when there is no display to open a
// window on: over ssh, on the Linux console, in tmux. Real pixels where the terminal answers
// that it draws them (kitty images, sixels), character cells everywhere else.
class PixelTerminalHost : public Host {
  public:
    // A terminal is at the line's far end, keys in and sequences out, and `terminal` can draw.
    static bool usable(const TerminalLine& line, const TerminalCapabilities& terminal);

    // Over any pair of descriptors: what is at their far end is the line's to say.
    explicit PixelTerminalHost(const TerminalLine& line,
                               const TerminalCapabilities& terminal = read_terminal_capabilities());
    // On the process's own terminal, as isatty finds the descriptors.
    explicit PixelTerminalHost(int in_fd = 0, int out_fd = 1,
                               const TerminalCapabilities& terminal = read_terminal_capabilities())
        : PixelTerminalHost(TerminalLine::found(in_fd, out_fd), terminal) {}
    ~PixelTerminalHost() override;

    bool open_graphics() override;
    void present(const ScreenModel& screen) override;
    Presenting presenting() override;
    void wait_until(std::chrono::steady_clock::time_point deadline) override;
    std::string poll_key() override;
    bool has_keyboard() const override;
    void wait_key(const ScreenModel& screen) override;
    void report(const ScreenModel& screen, std::string_view text) override;
    void finish(const ScreenModel& screen) override;

    // How the picture is drawn, known once the graphics screen is open: as its sink says, which
    // draws cells where the way the terminal's answers chose cannot be drawn (kitty images
    // without zlib, sixels before the terminal's pixels are known).
    WayOfDrawing drawing() const { return sink_ ? sink_->way() : WayOfDrawing::cells; }

  private:
    void ask_terminal_once();
    void draw(const ScreenModel& screen);
    // Whether the terminal shows a drawing the next may build on.
    bool shown() const;
    // It no longer does: the next drawing is whole.
    void forget_shown();
    // Whether the terminal has taken what was sent, so more can go without queueing up.
    bool output_ready();
    // Reads what came, waiting at most `wait`, into keys and replies.
    Input read_keys(std::chrono::milliseconds wait);
    // While output is kept for the terminal, waits for room for it or for keys, whichever
    // comes first, for at most `wait`, writing what the terminal makes room for; how much of
    // `wait` is left for keys.
    std::chrono::milliseconds write_while_waiting(std::chrono::milliseconds wait);
    void take_replies();
    // Gives up answers owed too long, and tells the keyboard which answers may still come.
    void expect_answers();
    // Reads what the terminal still owes, for as long as it may come, so that none of it
    // reaches the shell or counts as a key.
    void wait_for_answers_owed();
    void suspend();
    // The size read again, and the pixels asked again where only the terminal tells them.
    void ask_size_again();
    // Ctrl+Z from elsewhere (SIGTSTP), a resize, a continue after a stop.
    void act_on_signals();
    void terminal_lost();
    void write(std::string_view bytes);

    TerminalSession session_;
    // What the terminal can do: from the environment, and its answers for the pixels.
    TerminalCapabilities terminal_;
    TerminalKeys keys_; // the suspend key is the host's own
    TerminalQuestions questions_;
    // The way of drawing, chosen once the terminal has answered; it knows what is shown.
    std::unique_ptr<PictureSink> sink_;
    bool graphics_open_ = false;
    bool finished_ = false;
    bool lost_ = false;
    // A question follows every drawing on a terminal that answers one: until its answer
    // comes, the terminal is still busy with the drawing, and the next one waits. The status
    // request where the terminal answers it, else the cursor position; a question that went
    // unanswered is not asked again.
    OutputFlow flow_;
    std::optional<Asked> pacing_;
    OwedAnswers owed_;
    std::uint64_t awaited_ = 0; // the number of the question the flow waits on; 0: none
    // Until then, a cursor position report is the start-up round's, come late.
    std::chrono::steady_clock::time_point late_report_until_{};
};

} // namespace console
