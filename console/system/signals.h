#pragma once

// Signal handlers only record; the program's loop acts on what they recorded.
namespace console {

// Records SIGINT, SIGTERM, SIGHUP (and SIGTSTP, SIGCONT, SIGWINCH for the terminal hosts)
// without restarting interrupted system calls, so a blocked read or sleep returns early.
void install_signal_recorders();
void restore_signal_dispositions();

// The first terminating signal recorded (SIGINT, SIGTERM or SIGHUP), or 0.
int pending_termination();
// Forgets a recorded SIGINT once it has been reported as a break.
void clear_termination();

// Whether a stop (SIGTSTP), continue (SIGCONT) or resize (SIGWINCH) came since the last call.
bool take_stop_request();
bool take_continued();
bool take_resize();

// Stops the process as the default SIGTSTP action would, after the caller undid its terminal
// modes; returns once the process is continued.
void stop_process();

// Tests record a signal as if it had arrived.
void record_signal_for_test(int signal_number);

} // namespace console
