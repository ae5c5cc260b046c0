#pragma once

#include "console/system/steady_clock.h"
#include "console/terminal/ask_terminal.h"
#include "console/terminal/key_decoder.h"

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

namespace console {

// The keyboard of a terminal whose input is raw: what comes in, told apart into keys and the
// terminal's replies; a half-read sequence given up on by the time in which nothing more came;
// and the host's own key (the suspend key, the pause key) picked out from the program's keys.
class TerminalKeys {
  public:
    using Clock = SteadyClock;

    explicit TerminalKeys(std::function<Clock::time_point()> now = Clock::now);

    // The character the host acts on itself; 0 (or the terminal's "disabled" value): none.
    void set_own_key(unsigned char key);

    // Reads what came on `fd`, waiting at most `wait` for the first of it.
    Input read(int fd, std::chrono::milliseconds wait);
    // What `read` takes in, for bytes that came another way; empty: nothing came since.
    void take_in(std::string_view bytes);

    struct Key {
        std::string text; // empty: no key waiting
        bool own = false; // the host's own key, not the program's
    };
    bool has_key() const { return decoder_.has_key(); }
    Key take_key();

    bool has_reply() const { return decoder_.has_reply(); }
    std::string take_reply() { return decoder_.take_reply(); }
    // Whether what starts like a key may be an answer awaited (see KeyDecoder).
    void await_answers(bool on) { decoder_.await_answers(on); }
    void hold_answers_for(std::chrono::milliseconds hold) { decoder_.hold_answers_for(hold); }
    void await_cursor_reports(bool on) { decoder_.await_cursor_reports(on); }
    // Asks the terminal `questions` (see ask_terminal): its answers are read through the same
    // decoder into `answers`, and keys typed meanwhile are kept.
    void ask(TerminalSession& session, const Questions& questions, TerminalAnswers& answers);

  private:
    void came(bool bytes);

    std::function<Clock::time_point()> now_;
    KeyDecoder decoder_;
    Clock::time_point last_read_;
    unsigned char own_key_ = 0;
};

} // namespace console
