#!/bin/sh
# zarnline's window taken away under Xvfb: a screen saver's window destroyed by its owner ends
# it quietly with status 0 (the screen saver is over); the X server killed, in a window of its
# own and in a screen saver's, ends it with the program's own report and status 1. Standard
# error never has Xlib's text. An X server that stops answering as zarnline ends on SIGTERM,
# and then goes, ends it at once all the same; one that never answers again leaves a second
# SIGTERM to end it at once. Given "sdl", SDL's module draws instead of
# plain X's.
# Usage: zarnline_display_lost.sh PATH_TO_ZARNLINE [x11|sdl]
set -u
zarnline=${1:?usage: zarnline_display_lost.sh PATH_TO_ZARNLINE [x11|sdl]}
. "$(dirname "$0")/window_harness.sh"
needs xlogo xwininfo xdotool
start_xvfb 1280x1024
unset WAYLAND_DISPLAY SDL_VIDEODRIVER
[ "${2:-x11}" = sdl ] && export SDL_VIDEODRIVER=x11

# screen_saver_window: starts an xlogo (its pid in $logo_pid) and puts its drawing area, the
# window a screen saver would hand its program, in $area.
screen_saver_window() {
    xlogo -geometry 640x480+0+0 2>"$work/xlogo.err" &
    logo_pid=$!
    started $logo_pid
    wait_for 50 xwininfo -name xlogo >/dev/null 2>&1 ||
        { fail xlogo "no window"; cat "$work/xlogo.err"; exit $failures; }
    logo=$(xwininfo -name xlogo | sed -n 's/.*Window id: \(0x[0-9a-f]*\).*/\1/p')
    area=$(xwininfo -id "$logo" -children |
        sed -n 's/^ *\(0x[0-9a-f]*\) (has no name).*/\1/p' | head -n 1)
}

# animating PID: whether the process has slept and woken more than 20 times (it draws).
animating() { [ "$(sed -n 's/^voluntary_ctxt_switches:[[:space:]]*//p' "/proc/$1/status")" -gt 20 ]; }

# expect_end NAME PID STATUS STDOUT: the end a run must come to once its window is gone.
expect_end() {
    wait_for 50 process_gone "$2" || fail "$1" "still running 5 s after its window went away"
    expect_status "$2" "$3" "$1"
    printf '%b' "$4" | cmp -s - "$work/$1.out" || { fail "$1" "standard output:"; cat "$work/$1.out"; }
    [ -s "$work/$1.err" ] && { fail "$1" "standard error:"; cat "$work/$1.err"; }
}

screen_saver_window
XSCREENSAVER_WINDOW=$area "$zarnline" </dev/null >"$work/destroyed.out" 2>"$work/destroyed.err" &
pid=$!
started $pid
wait_for 50 animating $pid || fail destroyed "not drawing"
kill $logo_pid
expect_end destroyed $pid 0 ""
wait_for 50 process_gone $logo_pid

screen_saver_window
XSCREENSAVER_WINDOW=$area "$zarnline" </dev/null >"$work/saver.out" 2>"$work/saver.err" &
saver=$!
started $saver
"$zarnline" </dev/null >"$work/window.out" 2>"$work/window.err" &
window=$!
started $window
wait_for 50 animating $saver || fail saver "not drawing"
wait_for 50 window_of $window >/dev/null || fail window "no window"
wait_for 50 animating $window || fail window "not drawing"
kill "$xvfb"
# Whichever call meets the loss first names itself in the report.
for run in saver window; do
    eval "pid=\$$run"
    wait_for 50 process_gone "$pid" || fail "$run" "still running 5 s after the X server went"
    expect_status "$pid" 1 "$run"
    grep -Eq '^Device unavailable in (poll_key|pace_frame)$' "$work/$run.out" ||
        { fail "$run" "standard output:"; cat "$work/$run.out"; }
    [ -s "$work/$run.err" ] && { fail "$run" "standard error:"; cat "$work/$run.err"; }
done

# waits_on_server PID: whether the process waits for the server with no time limit (poll(2),
# x86-64's system call 7, with a timeout of -1), as Xlib waits for an answer or an event.
waits_on_server() {
    set -- $(cat "/proc/$1/syscall" 2>/dev/null)
    [ "${1:-}" = 7 ] && [ "${4:-}" = 0xffffffff ]
}

# stalled_as_it_ends NAME: a run in a window of its own on a new X server, which stops
# answering just as SIGTERM asks the run to end; $pid is the run's.
stalled_as_it_ends() {
    start_xvfb 1280x1024
    "$zarnline" </dev/null >"$work/$1.out" 2>"$work/$1.err" &
    pid=$!
    started $pid
    wait_for 50 window_of $pid >/dev/null || fail "$1" "no window"
    kill -STOP "$xvfb"
    kill -TERM $pid
    wait_for 50 waits_on_server $pid || fail "$1" "not waiting for the stopped server"
}

if [ "$(uname -m)" = x86_64 ]; then
    stalled_as_it_ends ending
    kill -KILL "$xvfb"
    wait_for 50 process_gone $pid ||
        { fail ending "still running 5 s after the X server went"; kill -KILL $pid; }
    # Where the stall caught it decides the words: still drawing, the loss is the run's
    # report; already ending, nothing more is said, or (SDL's wait for the window's unmap)
    # the program's own line.
    wait $pid
    status=$?
    [ $status = 1 ] || [ $status = 143 ] || fail ending "exit status $status, not 1 or 143"
    grep -Evq '^(|Device unavailable in (poll_key|pace_frame))$' "$work/ending.out" &&
        { fail ending "standard output:"; cat "$work/ending.out"; }
    grep -vqFx "zarnline: lost the connection to the display $DISPLAY" "$work/ending.err" &&
        { fail ending "standard error:"; cat "$work/ending.err"; }

    # A server that stalls for good: a second signal ends the wait for it, whatever waits.
    stalled_as_it_ends stalled
    kill -TERM $pid
    wait_for 50 process_gone $pid ||
        { fail stalled "still running 5 s after a second SIGTERM"; kill -KILL $pid; }
    wait $pid
    status=$?
    [ $status = 143 ] || fail stalled "exit status $status, not 143"
    [ -s "$work/stalled.err" ] && { fail stalled "standard error:"; cat "$work/stalled.err"; }
    kill -CONT "$xvfb"
fi
exit $failures
