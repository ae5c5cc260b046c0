#!/bin/sh
# Ctrl+Z in the terminal zarnline's window was started from stops it as it stops any program,
# and it goes on after SIGCONT (what `fg` sends). SDL's offscreen driver stands in for a
# display, so no X server is needed; given "x11", the window is plain X's on an X server of its
# own.
# Usage: zarnline_window_stop.sh PATH_TO_ZARNLINE [x11]
set -u
zarnline=${1:?usage: zarnline_window_stop.sh PATH_TO_ZARNLINE [x11]}
. "$(dirname "$0")/window_harness.sh"
needs python3
if [ "${2:-}" = x11 ]; then
    start_xvfb 1280x1024
    unset SDL_VIDEODRIVER
else
    export SDL_VIDEODRIVER=offscreen
fi

switches() { sed -n 's/^voluntary_ctxt_switches:[[:space:]]*//p' "/proc/$1/status" 2>/dev/null; }
is_stopped() { [ "$(process_state "$1")" = T ]; }
is_running() { state=$(process_state "$1"); [ -n "$state" ] && [ "$state" != T ]; }
# Whether the process has slept and woken more often than $2 times: it is animating.
moved_past() { [ "$(switches "$1")" -gt "$2" ]; }

# In a process group of its own whose parent (this script) is in another group of the same
# session: a group without such a parent is orphaned, and the system discards a stop there.
python3 -c 'import os, sys; os.setpgid(0, 0); os.execv(sys.argv[1], sys.argv[1:])' \
    "$zarnline" </dev/null >"$work/out" 2>&1 &
pid=$!
started $pid
wait_for 50 moved_past $pid 20 || fail start "zarnline is not animating"

kill -TSTP $pid
# Under a heavily loaded machine a first stop has been seen to go unanswered, cause not yet
# found: say so with the process's signal state, then press Ctrl+Z once more as a user would.
if ! wait_for 20 is_stopped $pid; then
    echo "note: no stop after the first SIGTSTP (state $(process_state $pid)); sending another"
    grep -E '^(Sig|Shd)' /proc/$pid/status
    ps -o pid,ppid,pgid,sid,stat,comm -p $pid -p $$
    kill -TSTP $pid
fi
wait_for 50 is_stopped $pid || fail stop "not stopped after SIGTSTP (state $(process_state $pid))"
before=$(switches $pid)
kill -CONT $pid
wait_for 50 is_running $pid || fail continue "still stopped after SIGCONT"
wait_for 50 moved_past $pid "$before" || fail continue "not animating after SIGCONT"

kill -TERM $pid
expect_status $pid 143 "end by SIGTERM"
[ -s "$work/out" ] && { fail output "it wrote:"; cat "$work/out"; }
exit $failures
