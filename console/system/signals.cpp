#include "console/system/signals.h"

#include <csignal>

namespace console {
namespace {

volatile std::sig_atomic_t termination = 0;
volatile std::sig_atomic_t stop_requested = 0;
volatile std::sig_atomic_t continued = 0;
volatile std::sig_atomic_t resized = 0;

constexpr int recorded[] = {SIGINT, SIGTERM, SIGHUP, SIGTSTP, SIGCONT, SIGWINCH};

extern "C" void record(int signal_number) {
    switch (signal_number) {
    case SIGTSTP:
        stop_requested = 1;
        break;
    case SIGCONT:
        continued = 1;
        break;
    case SIGWINCH:
        resized = 1;
        break;
    default:
        if (termination == 0) termination = signal_number;
    }
}

bool take(volatile std::sig_atomic_t& flag) {
    if (flag == 0) return false;
    flag = 0;
    return true;
}

} // namespace

void install_signal_recorders() {
    termination = 0;
    stop_requested = 0;
    continued = 0;
    resized = 0;
    struct sigaction action {};
    action.sa_handler = record;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;
    for (const int signal_number : recorded)
        sigaction(signal_number, &action, nullptr);
}

void restore_signal_dispositions() {
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (const int signal_number : recorded)
        sigaction(signal_number, &action, nullptr);
}

int pending_termination() {
    return termination;
}
void clear_termination() {
    termination = 0;
}

bool take_stop_request() {
    return take(stop_requested);
}
bool take_continued() {
    return take(continued);
}
bool take_resize() {
    return take(resized);
}

void stop_process() {
    struct sigaction action {};
    struct sigaction previous {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTSTP, &action, &previous);
    std::raise(SIGTSTP);
    // Execution resumes here after SIGCONT.
    sigaction(SIGTSTP, &previous, nullptr);
    continued = 0;
}

void record_signal_for_test(int signal_number) {
    record(signal_number);
}

} // namespace console
