#include "console/terminal/terminal_session.h"

#include "console/system/signals.h"

#include <cerrno>
#include <sys/ioctl.h>
#include <sys/select.h>
#include <unistd.h>

namespace console {

TerminalSession::TerminalSession(int in_fd, int out_fd)
    : in_fd_(in_fd), out_fd_(out_fd), input_is_terminal_(isatty(in_fd) == 1),
      output_is_terminal_(isatty(out_fd) == 1) {}

TerminalSession::~TerminalSession() {
    restore();
}

void TerminalSession::apply(Change& change) {
    if (change.is_modes) {
        // Without the modes as they were there is nothing safe to undo to.
        change.applied = tcgetattr(in_fd_, &change.saved) == 0;
        if (!change.applied) return;
        termios modes = change.saved;
        change.edit(modes);
        tcsetattr(in_fd_, TCSADRAIN, &modes);
    } else {
        write_all(change.on);
    }
}

void TerminalSession::undo(const Change& change) {
    if (change.is_modes) {
        if (change.applied) tcsetattr(in_fd_, TCSADRAIN, &change.saved);
    } else {
        write_all(change.off);
    }
}

void TerminalSession::change_modes(const std::function<void(termios&)>& edit) {
    if (!input_is_terminal_) return;
    Change change;
    change.is_modes = true;
    change.edit = edit;
    apply(change);
    changes_.push_back(std::move(change));
}

void TerminalSession::enter(std::string_view on, std::string_view off) {
    if (!output_is_terminal_) return;
    Change change;
    change.on = on;
    change.off = off;
    apply(change);
    changes_.push_back(std::move(change));
}

void TerminalSession::undo_all() {
    for (auto it = changes_.rbegin(); it != changes_.rend(); ++it)
        undo(*it);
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
}

void TerminalSession::suspend_and_resume() {
    undo_all();
    stop_process();
    // The shell may have set modes of its own while we were stopped: each undo is taken afresh.
    for (Change& change : changes_)
        apply(change);
}

void TerminalSession::wait_for_key(const std::function<void()>& interrupted) {
    if (!input_is_terminal_) return;
    tcflush(in_fd_, TCIFLUSH);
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

std::pair<int, int> TerminalSession::size() const {
    winsize size{};
    if (ioctl(out_fd_, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
        return {size.ws_row, size.ws_col};
    }
    return {25, 80};
}

void TerminalSession::write_all(std::string_view bytes) {
    while (!bytes.empty() && !gone_) {
        const ssize_t written = ::write(out_fd_, bytes.data(), bytes.size());
        if (written > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(written));
        } else if (written < 0 && errno == EINTR) {
            continue;
        } else if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // A non-blocking terminal that is full: wait until it takes more.
            fd_set ready;
            FD_ZERO(&ready);
            FD_SET(out_fd_, &ready);
            select(out_fd_ + 1, nullptr, &ready, nullptr, nullptr);
        } else {
            gone_ = true;
        }
    }
}

} // namespace console
