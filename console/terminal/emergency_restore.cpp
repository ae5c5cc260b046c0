#include "console/terminal/emergency_restore.h"

#include <algorithm>
#include <atomic>
#include <csignal>
#include <fcntl.h>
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
    if (armed.has_modes) tcsetattr(armed.in_fd, TCSANOW, &armed.modes);
    if (armed.reset_length == 0) return;
    tcflow(armed.out_fd, TCOON);
    const int flags = fcntl(armed.out_fd, F_GETFL);
    if (flags >= 0) fcntl(armed.out_fd, F_SETFL, flags | O_NONBLOCK);
    std::size_t done = 0;
    while (done < armed.reset_length) {
        const ssize_t written = write(armed.out_fd, armed.reset + done, armed.reset_length - done);
        if (written <= 0) break;
        done += static_cast<std::size_t>(written);
    }
    // The descriptor is shared with the shell, which expects it blocking.
    if (flags >= 0) fcntl(armed.out_fd, F_SETFL, flags);
}

} // namespace console
