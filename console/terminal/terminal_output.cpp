#include "console/terminal/terminal_output.h"

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace console {
namespace {

// Where to write without blocking: the same terminal opened again, which gives a description of
// its own. -1 where that fails or leads elsewhere than `fd` does.
int open_own_description(int fd) {
    const std::string path = "/proc/self/fd/" + std::to_string(fd);
    const int own = open(path.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (own < 0) return -1;
    struct stat given {};
    struct stat opened {};
    if (fstat(fd, &given) != 0 || fstat(own, &opened) != 0 || !S_ISCHR(opened.st_mode) ||
        given.st_rdev != opened.st_rdev) {
        close(own);
        return -1;
    }
    return own;
}

// What is kept is cut from the front once this much of it is written, not at every write.
constexpr std::size_t compact_after = 64 * 1024;

} // namespace

TerminalOutput::TerminalOutput(int fd, bool is_terminal) : fd_(fd), write_fd_(fd) {
    if (!is_terminal) return;
    const int own = open_own_description(fd);
    if (own < 0) return;
    write_fd_ = own;
    own_ = true;
}

TerminalOutput::~TerminalOutput() {
    if (own_) close(write_fd_);
}

long TerminalOutput::write_now(const char* bytes, std::size_t length) {
    if (own_) return ::write(write_fd_, bytes, length);
    // The description is shared (with the shell, the pipe's other writers): not blocking only
    // for as long as this write lasts.
    const int flags = fcntl(fd_, F_GETFL);
    if (flags >= 0 && !(flags & O_NONBLOCK)) fcntl(fd_, F_SETFL, flags | O_NONBLOCK);
    const ssize_t written = ::write(fd_, bytes, length);
    const int saved_errno = errno;
    if (flags >= 0 && !(flags & O_NONBLOCK)) fcntl(fd_, F_SETFL, flags);
    errno = saved_errno;
    return written;
}

void TerminalOutput::send(std::string_view bytes) {
    if (gone() || bytes.empty()) return;
    kept_.append(bytes);
    write_some();
}

bool TerminalOutput::write_some() {
    bool took = false;
    while (pending() && !gone()) {
        const long written = write_now(kept_.data() + sent_, kept_.size() - sent_);
        if (written > 0) {
            sent_ += static_cast<std::size_t>(written);
            took = true;
        } else if (written < 0 && errno == EINTR) {
            continue;
        } else if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            break;
        } else {
            // A write of nothing where something was asked cannot go on either.
            error_ = written < 0 ? errno : EIO;
        }
    }
    if (!pending() || gone()) {
        kept_.clear();
        sent_ = 0;
    } else if (sent_ >= compact_after) {
        kept_.erase(0, sent_);
        sent_ = 0;
    }
    return took;
}

bool TerminalOutput::drop() {
    const bool any = pending();
    kept_.clear();
    sent_ = 0;
    return any;
}

} // namespace console
