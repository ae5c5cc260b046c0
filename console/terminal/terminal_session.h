#pragma once

#include "console/terminal/terminal_line.h"
#include "console/terminal/terminal_output.h"

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <termios.h>
#include <utility>
#include <vector>

namespace console {

// The user's terminal while a program runs on it. Every mode changed pushes its undo the moment
// it is changed; `restore` undoes them all in reverse, and the destructor runs it too, so every
// way out leaves the terminal as it was found. Modes are set only on a tty, sequences written
// only where the far end takes them: the line says which.
class TerminalSession {
  public:
    explicit TerminalSession(const TerminalLine& line);
    explicit TerminalSession(int in_fd = 0, int out_fd = 1)
        : TerminalSession(TerminalLine::found(in_fd, out_fd)) {}
    ~TerminalSession();
    TerminalSession(const TerminalSession&) = delete;
    TerminalSession& operator=(const TerminalSession&) = delete;

    // Keys come in: a terminal's, not a file's.
    bool reads_keys() const { return keys_in_; }
    // The output's far end takes escape sequences.
    bool speaks_sequences() const { return sequences_out_; }
    int input_fd() const { return in_fd_; }

    // Edits the input terminal's modes; the modes as they were become the undo. Does nothing
    // when input is not a tty.
    void change_modes(const std::function<void(termios&)>& edit);

    // Writes `on` now and `off` at restore: e.g. ("\x1b[?25l", "\x1b[?25h"). Does nothing when
    // the output does not speak sequences.
    void enter(std::string_view on, std::string_view off);

    // Undoes every change in reverse order; a second call finds nothing left to undo. The modes
    // come back at once, and the undo's sequences go only as far as the terminal takes them in
    // a short time: a terminal that stopped reading must not hold up the end.
    void restore();

    // What Ctrl+Z should do: the terminal as the user had it, the process stopped, and on
    // continuing every change made again in its original order. The caller redraws.
    void suspend_and_resume();

    // Waits for one key with line buffering and echo off, the modes restored after, also where
    // the input was left not blocking. Keys typed before are dropped, so none answers a prompt
    // not yet shown, unless `typed_counts`. Output kept for the terminal goes out meanwhile.
    // Returns at once when a terminating signal is recorded; `interrupted` runs after any
    // other signal cut the wait.
    void wait_for_key(const std::function<void()>& interrupted, bool typed_counts = false);

    // Drops what was typed but not read: keys meant for this program must not reach the shell.
    // Input still arriving (a long paste) is read and dropped until it pauses.
    void discard_input();

    // Rows and columns of the output terminal, checked as `terminal_size` checks them; 25 x 80
    // when it cannot tell.
    std::pair<int, int> size() const;

    // Writes all of `bytes` after what was sent before, waiting for the terminal to take them.
    // Once the terminal is gone (hung up, the reader closed, the disk full), further output is
    // dropped. Once a terminating signal is recorded, the user's modes come back, and output
    // goes only as far as the terminal takes it within a short time, and so does all output
    // after it, even once the signal has been acted on: a terminal that stopped reading must
    // not hold the end of the run.
    void write_all(std::string_view bytes);
    // Sends `bytes` after what was sent before without waiting: what the terminal does not take
    // now is kept and goes out with `write_pending` and every later write.
    void send(std::string_view bytes);
    bool output_pending() const { return output_.pending(); }
    // The descriptor to wait on for room (POLLOUT) while output is pending.
    int output_fd() const { return output_.fd(); }
    // Writes more of what was kept, as much as the terminal takes now.
    void write_pending() { output_.write_some(); }
    // Drops what was kept and what the terminal has not read yet, ending whatever string or
    // update it was inside: a picture nobody will see whole must not hold up what comes next.
    void drop_unread_output();
    bool gone() const { return output_.gone(); }
    // The errno that ended the output, 0 while none did.
    int write_error() const { return output_.error(); }

  private:
    struct Change {
        bool is_modes = false;
        bool applied = false;               // is_modes: `saved` holds real modes
        termios saved{};                    // is_modes: the modes before the edit
        std::function<void(termios&)> edit; // is_modes: kept to apply again after a stop
        std::string on;                     // otherwise: the sequences
        std::string off;
    };
    void apply(Change& change);
    void undo(const Change& change);
    void undo_all();
    void end_cut_output();
    // How many changes stand, and undoing the ones made after `depth` was read: for a mode
    // that holds only for a while, such as waiting for one key.
    std::size_t depth() const { return changes_.size(); }
    void restore_to(std::size_t depth);
    void set_modes(const termios& modes);
    // The user's modes back now, the changes still standing to be undone again.
    void restore_modes_now();
    void write_briefly(std::string_view bytes);
    // Writes `bytes` as far as the terminal takes them by `deadline`; past it, what is left
    // is dropped and the output counts as cut short.
    void write_until(std::string_view bytes, std::chrono::steady_clock::time_point deadline);
    // Drops what was typed and not read yet: flushed on a tty, read and thrown away otherwise;
    // whether more may come.
    bool drop_typed();
    // Hands the undo of every change standing to the crash handler.
    void arm_emergency() const;

    int in_fd_;
    int out_fd_;
    bool input_is_tty_;
    bool output_is_tty_;
    bool keys_in_;
    bool sequences_out_;
    TerminalOutput output_;
    bool releasing_ = false; // a termination came: output is released and written briefly
    bool cut_short_ = false; // output was left unwritten, perhaps in the middle of a string
    std::chrono::steady_clock::time_point give_up_at_{};
    std::vector<Change> changes_;
};

} // namespace console
