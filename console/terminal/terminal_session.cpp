#include "console/terminal/terminal_session.h"

#include "console/system/signals.h"
#include "console/system/steady_clock.h"
#include "console/terminal/emergency_restore.h"
#include "console/terminal/sequences.h"
#include "console/terminal/terminal_size.h"

#include <algorithm>
#include <cerrno>
#include <poll.h>
#include <unistd.h>

namespace console {
namespace {

// How long the reset sequences may take to get out once the run is to end.
constexpr auto release_time = std::chrono::milliseconds(300);
// Input quieter than this has stopped arriving; a paste comes in faster bursts.
constexpr int input_quiet_ms = 50;
constexpr auto longest_discard = std::chrono::seconds(1);

int milliseconds_until(std::chrono::steady_clock::time_point when) {
    const auto left = when - SteadyClock::now();
    return static_cast<int>(
        std::max<long>(0, std::chrono::duration_cast<std::chrono::milliseconds>(left).count()));
}

} // namespace

TerminalSession::TerminalSession(const TerminalLine& line)
    : in_fd_(line.in_fd), out_fd_(line.out_fd), input_is_tty_(isatty(line.in_fd) == 1),
      output_is_tty_(isatty(line.out_fd) == 1), keys_in_(line.keys_in),
      sequences_out_(line.sequences_out), output_(line.out_fd, output_is_tty_) {
    set_crash_hook(run_emergency_restore);
}

TerminalSession::~TerminalSession() {
    restore();
}

void TerminalSession::set_modes(const termios& modes) {
    // At once, not once output has drained, which lasts for ever on a terminal that stopped
    // reading: the modes changed here are input and local ones, which nothing written before
    // depends on.
    tcsetattr(in_fd_, TCSANOW, &modes);
}

void TerminalSession::restore_modes_now() {
    for (auto it = changes_.rbegin(); it != changes_.rend(); ++it) {
        if (it->is_modes && it->applied) set_modes(it->saved);
    }
}

void TerminalSession::apply(Change& change) {
    if (change.is_modes) {
        // Without the modes as they were there is nothing safe to undo to.
        change.applied = tcgetattr(in_fd_, &change.saved) == 0;
        if (!change.applied) return;
        termios modes = change.saved;
        change.edit(modes);
        set_modes(modes);
    } else {
        write_all(change.on);
    }
}

void TerminalSession::undo(const Change& change) {
    if (change.is_modes) {
        if (change.applied) set_modes(change.saved);
    } else {
        write_all(change.off);
    }
}

void TerminalSession::arm_emergency() const {
    const termios* first_modes = nullptr;
    std::string reset;
    for (auto it = changes_.rbegin(); it != changes_.rend(); ++it) {
        if (!it->is_modes) reset += it->off;
        if (it->is_modes && it->applied) first_modes = &it->saved;
    }
    if (changes_.empty()) {
        disarm_emergency_restore();
    } else {
        arm_emergency_restore(in_fd_, first_modes, output_.fd(), reset);
    }
}

void TerminalSession::change_modes(const std::function<void(termios&)>& edit) {
    if (!input_is_tty_) return;
    Change change;
    change.is_modes = true;
    change.edit = edit;
    apply(change);
    changes_.push_back(std::move(change));
    arm_emergency();
}

void TerminalSession::enter(std::string_view on, std::string_view off) {
    if (!sequences_out_) return;
    Change change;
    change.on = on;
    change.off = off;
    apply(change);
    changes_.push_back(std::move(change));
    arm_emergency();
}

void TerminalSession::end_cut_output() {
    if (output_.drop()) cut_short_ = true;
    if (!cut_short_ || !sequences_out_) return;
    cut_short_ = false;
    // The terminal stopped reading in the middle of something, a picture's string perhaps:
    // what it has not read yet is dropped so that the undo finds room, and is not taken into
    // what was cut off. Output held by a stop key would keep even that from getting out.
    if (output_is_tty_) {
        tcflow(out_fd_, TCOON);
        tcflush(out_fd_, TCOFLUSH);
    }
    write_until(cut_output_end, SteadyClock::now() + release_time);
}

void TerminalSession::drop_unread_output() {
    if (!sequences_out_) return;
    cut_short_ = true;
    end_cut_output();
}

void TerminalSession::undo_all() {
    disarm_emergency_restore();
    // A run ended by a signal gives the user's modes back before anything is written.
    if (pending_termination() != 0) restore_modes_now();
    end_cut_output();
    const auto deadline = releasing_ ? give_up_at_ : SteadyClock::now() + release_time;
    for (auto it = changes_.rbegin(); it != changes_.rend(); ++it) {
        if (it->is_modes) {
            undo(*it);
        } else {
            write_until(it->off, deadline);
        }
    }
    // It may have stopped reading during the undo itself: the undo's bytes once more, on room
    // made for them.
    if (!cut_short_ || !sequences_out_) return;
    end_cut_output();
    const auto again = SteadyClock::now() + release_time;
    for (auto it = changes_.rbegin(); it != changes_.rend(); ++it) {
        if (!it->is_modes) write_until(it->off, again);
    }
    // Whatever it did not take now is for ever lost, and nothing is half-written any more.
    output_.drop();
    cut_short_ = false;
}

void TerminalSession::restore() {
    undo_all();
    changes_.clear();
}

void TerminalSession::restore_to(std::size_t depth) {
    while (changes_.size() > depth) {
        undo(changes_.back());
        changes_.pop_back();
    }
    arm_emergency();
}

void TerminalSession::suspend_and_resume() {
    undo_all();
    stop_process();
    // The shell may have set modes of its own while we were stopped: each undo is taken afresh.
    for (Change& change : changes_)
        apply(change);
    arm_emergency();
}

void TerminalSession::wait_for_key(const std::function<void()>& interrupted, bool typed_counts) {
    if (!keys_in_) return;
    if (!typed_counts) drop_typed();
    const std::size_t before = depth();
    change_modes([](termios& modes) {
        modes.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
        modes.c_cc[VMIN] = 1;
        modes.c_cc[VTIME] = 0;
    });
    // Waited for, not read straight away: a read of an input left not blocking (by an earlier
    // program: the flag belongs to the description the shell shares) would return at once.
    for (;;) {
        pollfd ready[2] = {{in_fd_, POLLIN, 0}, {output_.fd(), POLLOUT, 0}};
        const nfds_t count = output_.pending() ? 2 : 1;
        if (poll_unless_terminated(ready, count, -1) < 0) {
            if (errno != EINTR || pending_termination() != 0) break;
            interrupted();
            continue;
        }
        if (count == 2 && ready[1].revents != 0) output_.write_some();
        if (ready[0].revents & POLLIN) {
            char bytes[32];
            if (::read(in_fd_, bytes, sizeof bytes) >= 0 || (errno != EAGAIN && errno != EINTR))
                break;
        } else if (ready[0].revents != 0) {
            break; // hung up: no key will come
        }
    }
    restore_to(before);
}

void TerminalSession::discard_input() {
    if (!keys_in_) return;
    const auto give_up = SteadyClock::now() + longest_discard;
    pollfd ready{in_fd_, POLLIN, 0};
    while (pending_termination() == 0 && SteadyClock::now() < give_up &&
           ::poll(&ready, 1, input_quiet_ms) == 1 && (ready.revents & POLLIN)) {
        if (!drop_typed()) return;
    }
    drop_typed();
}

bool TerminalSession::drop_typed() {
    if (input_is_tty_) {
        // Canonical input may hold no whole line yet: what a read cannot take, the flush does.
        tcflush(in_fd_, TCIFLUSH);
        return true;
    }
    for (pollfd ready{in_fd_, POLLIN, 0}; ::poll(&ready, 1, 0) == 1 && (ready.revents & POLLIN);) {
        char bytes[256];
        const ssize_t count = ::read(in_fd_, bytes, sizeof bytes);
        if (count == 0) return false; // the far end closed
        if (count < 0) return errno == EINTR || errno == EAGAIN;
    }
    return true;
}

std::pair<int, int> TerminalSession::size() const {
    const TerminalSize size = terminal_size(out_fd_);
    return {size.rows, size.columns};
}

void TerminalSession::write_all(std::string_view bytes) {
    // Once a termination cut output short, it stays short: a break's report must not block
    // on a terminal that stopped reading either.
    if (releasing_ || pending_termination() != 0) {
        write_briefly(bytes);
        return;
    }
    output_.send(bytes);
    while (output_.pending() && !output_.gone()) {
        pollfd room{output_.fd(), POLLOUT, 0};
        if (poll_unless_terminated(&room, 1, -1) < 0) {
            if (pending_termination() != 0) {
                write_briefly({});
                return;
            }
            if (errno != EINTR) break;
        }
        output_.write_some();
    }
}

void TerminalSession::send(std::string_view bytes) {
    if (releasing_ || pending_termination() != 0) {
        write_briefly(bytes);
        return;
    }
    output_.send(bytes);
}

void TerminalSession::write_briefly(std::string_view bytes) {
    if (!releasing_) {
        releasing_ = true;
        give_up_at_ = SteadyClock::now() + release_time;
        // The user's modes come back first, whatever the terminal does with its output.
        restore_modes_now();
        // Output held by the user's stop key would keep even the reset from getting out.
        if (output_is_tty_) tcflow(out_fd_, TCOON);
    }
    write_until(bytes, give_up_at_);
}

void TerminalSession::write_until(std::string_view bytes,
                                  std::chrono::steady_clock::time_point deadline) {
    output_.send(bytes);
    while (output_.pending() && !output_.gone()) {
        pollfd room{output_.fd(), POLLOUT, 0};
        const int wait = milliseconds_until(deadline);
        if (wait == 0 || ::poll(&room, 1, wait) == 0) {
            output_.drop();
            cut_short_ = true;
            return;
        }
        output_.write_some();
    }
}

} // namespace console
