#include "console/terminal/terminal_session.h"

#include "console/system/signals.h"
#include "console/terminal/emergency_restore.h"
#include "console/terminal/terminal_size.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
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
    const auto left = when - std::chrono::steady_clock::now();
    return static_cast<int>(
        std::max<long>(0, std::chrono::duration_cast<std::chrono::milliseconds>(left).count()));
}

} // namespace

TerminalSession::TerminalSession(int in_fd, int out_fd)
    : in_fd_(in_fd), out_fd_(out_fd), input_is_terminal_(isatty(in_fd) == 1),
      output_is_terminal_(isatty(out_fd) == 1) {
    set_crash_hook(run_emergency_restore);
}

TerminalSession::~TerminalSession() {
    restore();
}

void TerminalSession::set_modes(const termios& modes) {
    // Waiting for output to drain lasts for ever on a terminal that stopped reading; once the
    // run is to end, the modes change at once.
    if (pending_termination() == 0 && tcsetattr(in_fd_, TCSADRAIN, &modes) == 0) return;
    tcsetattr(in_fd_, TCSANOW, &modes);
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
        arm_emergency_restore(in_fd_, first_modes, out_fd_, reset);
    }
}

void TerminalSession::change_modes(const std::function<void(termios&)>& edit) {
    if (!input_is_terminal_) return;
    Change change;
    change.is_modes = true;
    change.edit = edit;
    apply(change);
    changes_.push_back(std::move(change));
    arm_emergency();
}

void TerminalSession::enter(std::string_view on, std::string_view off) {
    if (!output_is_terminal_) return;
    Change change;
    change.on = on;
    change.off = off;
    apply(change);
    changes_.push_back(std::move(change));
    arm_emergency();
}

void TerminalSession::end_cut_output() {
    if (!cut_short_ || !output_is_terminal_) return;
    cut_short_ = false;
    // The terminal stopped reading in the middle of something, a picture's string perhaps:
    // what it has not read yet is dropped so that the undo finds room, and is not taken into
    // what was cut off.
    tcflush(out_fd_, TCOFLUSH);
    write_all(cut_output_end);
}

void TerminalSession::undo_all() {
    disarm_emergency_restore();
    end_cut_output();
    for (auto it = changes_.rbegin(); it != changes_.rend(); ++it)
        undo(*it);
    // It may have stopped reading during the undo itself: the undo's bytes once more, on room
    // made for them.
    if (!cut_short_ || !output_is_terminal_) return;
    end_cut_output();
    for (auto it = changes_.rbegin(); it != changes_.rend(); ++it) {
        if (!it->is_modes) write_all(it->off);
    }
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
    if (!input_is_terminal_) return;
    if (!typed_counts) tcflush(in_fd_, TCIFLUSH);
    const std::size_t before = depth();
    change_modes([](termios& modes) {
        modes.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
        modes.c_cc[VMIN] = 1;
        modes.c_cc[VTIME] = 0;
    });
    while (pending_termination() == 0) {
        char bytes[32];
        const ssize_t count = ::read(in_fd_, bytes, sizeof bytes);
        if (count >= 0 || errno != EINTR) break;
        interrupted();
    }
    restore_to(before);
}

void TerminalSession::discard_input() {
    if (!input_is_terminal_) return;
    const auto give_up = std::chrono::steady_clock::now() + longest_discard;
    pollfd ready{in_fd_, POLLIN, 0};
    while (pending_termination() == 0 && std::chrono::steady_clock::now() < give_up &&
           ::poll(&ready, 1, input_quiet_ms) == 1 && (ready.revents & POLLIN)) {
        // Canonical input may hold no whole line yet: what a read cannot take, the flush does.
        tcflush(in_fd_, TCIFLUSH);
    }
    tcflush(in_fd_, TCIFLUSH);
}

std::pair<int, int> TerminalSession::size() const {
    const TerminalSize size = terminal_size(out_fd_);
    return {size.rows, size.columns};
}

void TerminalSession::write_all(std::string_view bytes) {
    while (!bytes.empty() && !gone_) {
        // Once a termination cut output short, it stays short: a break's report must not
        // block on a terminal that stopped reading either.
        if (releasing_ || pending_termination() != 0) {
            write_briefly(bytes);
            return;
        }
        const ssize_t written = ::write(out_fd_, bytes.data(), bytes.size());
        if (written > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(written));
        } else if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // A non-blocking terminal that is full: wait until it takes more.
            pollfd ready{out_fd_, POLLOUT, 0};
            ::poll(&ready, 1, -1);
        } else if (written < 0 && errno != EINTR) {
            write_error_ = errno;
            gone_ = true;
        }
    }
}

void TerminalSession::write_briefly(std::string_view bytes) {
    if (!releasing_) {
        releasing_ = true;
        give_up_at_ = std::chrono::steady_clock::now() + release_time;
        // Output held by the user's stop key would keep even the reset from getting out.
        if (output_is_terminal_) tcflow(out_fd_, TCOON);
    }
    const int flags = fcntl(out_fd_, F_GETFL);
    if (flags >= 0) fcntl(out_fd_, F_SETFL, flags | O_NONBLOCK);
    while (!bytes.empty()) {
        const ssize_t written = ::write(out_fd_, bytes.data(), bytes.size());
        if (written > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(written));
        } else if (written < 0 && errno == EINTR) {
            continue;
        } else if (written < 0 && errno == EAGAIN) {
            pollfd ready{out_fd_, POLLOUT, 0};
            const int wait = milliseconds_until(give_up_at_);
            if (wait == 0 || ::poll(&ready, 1, wait) == 0) {
                cut_short_ = true;
                break;
            }
        } else {
            write_error_ = errno;
            gone_ = true;
            break;
        }
    }
    // The descriptor is shared with the shell, which expects it blocking.
    if (flags >= 0) fcntl(out_fd_, F_SETFL, flags);
}

} // namespace console
