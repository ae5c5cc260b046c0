#pragma once

#include <poll.h>

// Signal handlers only record; the program's loop acts on what they recorded. The exception is
// a crash, after which there is no loop to come back to.
namespace console {

// Records every signal whose default action ends the process (SIGINT, SIGTERM, SIGHUP, SIGQUIT,
// SIGPIPE, SIGUSR1, SIGALRM, ...) and SIGTSTP, SIGCONT, SIGWINCH for the terminal hosts, without
// restarting interrupted system calls, so a blocked read, write or sleep returns early. A signal
// ignored when the program starts stays ignored. SIGXFSZ is ignored, so a file-size limit shows
// as a failed write. A crash signal (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS)
// runs the crash hook and ends the process by that signal; the hook runs on a stack of its own,
// so that a stack overflow still gets it.
void install_signal_recorders();
// What a crash runs before the process dies: async-signal-safe work only. Whoever changes what
// must be put back (the terminal session) registers it; none until then.
void set_crash_hook(void (*hook)());
// Puts back what every signal did before install_signal_recorders.
void restore_signal_dispositions();

// The first terminating signal recorded, or 0.
int pending_termination();
// Forgets a recorded SIGINT once it has been reported as a break.
void clear_termination();

// Waits as poll(2) does, and a terminating signal ends the wait at once, one that came just
// before it began too: then -1 with errno EINTR. Any other signal recorded ends it as well.
int poll_unless_terminated(pollfd* fds, nfds_t count, int timeout_ms);

// Whether a stop (SIGTSTP), continue (SIGCONT) or resize (SIGWINCH) came since the last call.
bool take_stop_request();
bool take_continued();
bool take_resize();

// Stops the process as the default SIGTSTP action would, after the caller undid its terminal
// modes; returns once the process is continued.
void stop_process();

// Ends the process as the default action of `signal_number` would, so a parent sees which
// signal ended it: the handler reset, the signal unblocked and raised.
[[noreturn]] void die_of(int signal_number);

// While one lives, a terminating signal ends the process at once (the crash hook run first), as
// its default action would: for a call into a library that may wait for another party without
// end, where no loop of the program's would see the signal recorded. SIGPIPE stays recorded: a
// write meets it, and its failure comes back to the caller. Given `recorded_too`, a signal
// recorded before ends the process as the region begins.
class TerminationEndsAtOnce {
  public:
    explicit TerminationEndsAtOnce(bool recorded_too);
    ~TerminationEndsAtOnce();
    TerminationEndsAtOnce(const TerminationEndsAtOnce&) = delete;
    TerminationEndsAtOnce& operator=(const TerminationEndsAtOnce&) = delete;
};

// Tests record a signal as if it had arrived.
void record_signal_for_test(int signal_number);

} // namespace console
