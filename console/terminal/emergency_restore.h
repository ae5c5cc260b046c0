#pragma once

#include <string_view>
#include <termios.h>

// What a crash puts back before the process dies. A crash handler may do only
// async-signal-safe work, so everything it needs is handed over beforehand, while the program
// still runs normally.
namespace console {

// The modes to put back on `in_fd` (none when `modes` is null) and the sequences that undo
// what was written to `out_fd`; replaces what was armed before.
void arm_emergency_restore(int in_fd, const termios* modes, int out_fd, std::string_view reset);
void disarm_emergency_restore();

// Async-signal-safe: the armed modes back with tcsetattr, held output released and what is
// still queued dropped, then `cut_output_end` (sequences.h) and the reset written, as far as the
// terminal takes them within 0.3 s. Runs at most once per arming.
void run_emergency_restore();

} // namespace console
