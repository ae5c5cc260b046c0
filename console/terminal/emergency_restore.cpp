#include "console/terminal/emergency_restore.h"

#include "console/terminal/sequences.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace console {
namespace {

struct Armed {
    int in_fd = -1;
    bool has_modes = false;
    termios modes{};
    int out_fd = -1;
    char reset[512] = {};
    std::size_t reset_length = 0;
};

Armed armed;
volatile std::sig_atomic_t is_armed = 0;

// As long as the reset may take to get out, as on every other way out.
constexpr long reset_wait_ms = 300;

long now_ms() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long>(now.tv_sec) * 1000 + now.tv_nsec / 1'000'000;
}

// Async-signal-safe: writes `bytes` to a non-blocking `fd`, waiting for room until `give_up_at`.
bool write_until(int fd, const char* bytes, std::size_t length, long give_up_at) {
    while (length > 0) {
        const ssize_t written = write(fd, bytes, length);
        if (written > 0) {
            bytes += written;
            length -= static_cast<std::size_t>(written);
            continue;
        }
        if (written < 0 && errno == EINTR) continue;
        if (written >= 0 || errno != EAGAIN) return false;
        const long left = give_up_at - now_ms();
        if (left <= 0) return false;
        pollfd ready{fd, POLLOUT, 0};
        if (poll(&ready, 1, static_cast<int>(left)) < 0 && errno != EINTR) return false;
    }
    return true;
}

void write_reset() {
    tcflow(armed.out_fd, TCOON);
    // What is still queued is the rest of a drawing nobody will see whole: dropped, so that
    // the reset finds room in a terminal that stopped reading and is read when it reads again.
    tcflush(armed.out_fd, TCOFLUSH);
    const int flags = fcntl(armed.out_fd, F_GETFL);
    if (flags >= 0) fcntl(armed.out_fd, F_SETFL, flags | O_NONBLOCK);
    const long give_up_at = now_ms() + reset_wait_ms;
    // A crash may come in the middle of anything.
    if (write_until(armed.out_fd, cut_output_end.data(), cut_output_end.size(), give_up_at))
        write_until(armed.out_fd, armed.reset, armed.reset_length, give_up_at);
    // The descriptor is shared with the shell, which expects it blocking.
    if (flags >= 0) fcntl(armed.out_fd, F_SETFL, flags);
}

} // namespace

void arm_emergency_restore(int in_fd, const termios* modes, int out_fd, std::string_view reset) {
    // Disarmed while it changes, so a crash meanwhile finds nothing half written.
    is_armed = 0;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    armed.in_fd = in_fd;
    armed.has_modes = modes != nullptr;
    if (modes) armed.modes = *modes;
    armed.out_fd = out_fd;
    armed.reset_length = std::min(reset.size(), sizeof armed.reset);
    std::copy_n(reset.data(), armed.reset_length, armed.reset);
    std::atomic_signal_fence(std::memory_order_seq_cst);
    is_armed = 1;
}

void disarm_emergency_restore() {
    is_armed = 0;
}

void run_emergency_restore() {
    if (is_armed == 0) return;
    is_armed = 0;
    const int saved_errno = errno;
    if (armed.has_modes) tcsetattr(armed.in_fd, TCSANOW, &armed.modes);
    if (armed.reset_length > 0) write_reset();
    errno = saved_errno;
}

} // namespace console
