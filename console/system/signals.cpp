#include "console/system/signals.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <ctime>
#include <unistd.h>

namespace console {
namespace {

volatile std::sig_atomic_t termination = 0;
volatile std::sig_atomic_t stop_requested = 0;
volatile std::sig_atomic_t continued = 0;
volatile std::sig_atomic_t resized = 0;

constexpr int terminating[] = {SIGHUP,  SIGINT,  SIGQUIT, SIGPIPE,   SIGALRM, SIGTERM, SIGUSR1,
                               SIGUSR2, SIGPOLL, SIGPROF, SIGVTALRM, SIGXCPU, SIGPWR,  SIGSTKFLT};
constexpr int crashes[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS};
constexpr int job_control[] = {SIGTSTP, SIGCONT, SIGWINCH};

// What each signal did before the program changed it, to put back at the end.
std::array<struct sigaction, NSIG> previous{};
std::array<bool, NSIG> changed{};

// Where the crash handler runs: a stack that overflowed has no room left for it. Static, so no
// allocation is needed and only the pages a crash touches cost memory.
constexpr std::size_t crash_stack_size = 64 * 1024;
alignas(16) char crash_stack[crash_stack_size];

// Lock-free, so the crash handler may read it.
std::atomic<void (*)()> crash_hook{nullptr};
static_assert(std::atomic<void (*)()>::is_always_lock_free);
// How many TerminationEndsAtOnce regions are open.
std::atomic<int> ending_at_once{0};
static_assert(std::atomic<int>::is_always_lock_free);

void end_at_once(int signal_number) {
    if (const auto hook = crash_hook.load()) hook();
    die_of(signal_number);
}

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
        if (ending_at_once.load() > 0 && signal_number != SIGPIPE) end_at_once(signal_number);
        if (termination == 0) termination = signal_number;
    }
}

extern "C" void crash(int signal_number) {
    if (const auto hook = crash_hook.load()) hook();
    // What the signal did before from now on (a sanitizer's report, or the default action);
    // the signal, blocked while this handler runs, is delivered as it returns, or the faulting
    // instruction raises it again.
    struct sigaction before = previous[signal_number];
    if (before.sa_handler == SIG_IGN) before.sa_handler = SIG_DFL;
    sigaction(signal_number, &before, nullptr);
    std::raise(signal_number);
}

// An alternate stack where there is none yet (a sanitizer sets up its own, which serves too).
void ensure_crash_stack() {
    stack_t current{};
    if (sigaltstack(nullptr, &current) != 0 || !(current.ss_flags & SS_DISABLE)) return;
    const long needed = sysconf(_SC_MINSIGSTKSZ);
    if (needed > 0 && static_cast<std::size_t>(needed) > crash_stack_size / 2) return;
    stack_t ours{};
    ours.ss_sp = crash_stack;
    ours.ss_size = crash_stack_size;
    sigaltstack(&ours, nullptr);
}

void set(int signal_number, void (*handler)(int), bool keep_ignored, int flags = 0) {
    struct sigaction action {};
    struct sigaction before {};
    sigaction(signal_number, nullptr, &before);
    if (keep_ignored && before.sa_handler == SIG_IGN) return;
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = flags;
    if (sigaction(signal_number, &action, nullptr) != 0) return;
    previous[signal_number] = before;
    changed[signal_number] = true;
}

bool take(volatile std::sig_atomic_t& flag) {
    if (flag == 0) return false;
    flag = 0;
    return true;
}

} // namespace

void set_crash_hook(void (*hook)()) {
    crash_hook.store(hook);
}

void install_signal_recorders() {
    termination = 0;
    stop_requested = 0;
    continued = 0;
    resized = 0;
    for (const int signal_number : terminating)
        set(signal_number, record, true);
    for (int signal_number = SIGRTMIN; signal_number <= SIGRTMAX; ++signal_number)
        set(signal_number, record, true);
    for (const int signal_number : job_control)
        set(signal_number, record, true);
    ensure_crash_stack();
    for (const int signal_number : crashes)
        set(signal_number, crash, false, SA_ONSTACK);
    set(SIGXFSZ, SIG_IGN, false);
}

void restore_signal_dispositions() {
    for (int signal_number = 1; signal_number < NSIG; ++signal_number) {
        if (!changed[signal_number]) continue;
        sigaction(signal_number, &previous[signal_number], nullptr);
        changed[signal_number] = false;
    }
}

int pending_termination() {
    return termination;
}
void clear_termination() {
    termination = 0;
}

int poll_unless_terminated(pollfd* fds, nfds_t count, int timeout_ms) {
    // Blocked from the look at the flag until the wait has begun, so none can slip in between.
    sigset_t recorded;
    sigemptyset(&recorded);
    for (const int signal_number : terminating)
        sigaddset(&recorded, signal_number);
    for (int signal_number = SIGRTMIN; signal_number <= SIGRTMAX; ++signal_number)
        sigaddset(&recorded, signal_number);
    sigset_t before;
    sigprocmask(SIG_BLOCK, &recorded, &before);
    int ready = -1;
    if (termination != 0) {
        errno = EINTR;
    } else {
        timespec limit{timeout_ms / 1000, (timeout_ms % 1000) * 1'000'000L};
        ready = ppoll(fds, count, timeout_ms < 0 ? nullptr : &limit, &before);
    }
    const int saved_errno = errno;
    sigprocmask(SIG_SETMASK, &before, nullptr);
    errno = saved_errno;
    return ready;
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
    struct sigaction before {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTSTP, &action, &before);
    std::raise(SIGTSTP);
    // Execution resumes here after SIGCONT.
    sigaction(SIGTSTP, &before, nullptr);
    continued = 0;
}

void die_of(int signal_number) {
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(signal_number, &action, nullptr);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal_number);
    sigprocmask(SIG_UNBLOCK, &only, nullptr);
    std::raise(signal_number);
    // Not reached for a signal whose default ends the process; the shell's form for the rest.
    _exit(128 + signal_number);
}

TerminationEndsAtOnce::TerminationEndsAtOnce(bool recorded_too) {
    // Open before the look at what was recorded, so that no signal slips in between.
    ++ending_at_once;
    const int recorded = termination;
    if (recorded_too && recorded != 0 && recorded != SIGPIPE) end_at_once(recorded);
}

TerminationEndsAtOnce::~TerminationEndsAtOnce() {
    --ending_at_once;
}

void record_signal_for_test(int signal_number) {
    record(signal_number);
}

} // namespace console
