/* Preloaded into a short-lived program so that its memory can be read at its end: the process
 * stops itself as the last thing before it goes, and the one who started it reads
 * /proc/PID/smaps_rollup, then lets it go on with SIGCONT. */
#include <signal.h>

__attribute__((destructor)) static void stop_at_exit(void) {
    raise(SIGSTOP);
}
