#!/bin/sh
# zarnline on a Wayland desktop: weston, nested in an Xvfb of its own, with DISPLAY unset. The
# window opens, a double-click fills the screen with the picture in VGA colours, sharp, and a
# key ends it with status 0 and nothing on standard error. Then, as over ssh on a machine whose
# desktop is running: a compositor on the default socket of XDG_RUNTIME_DIR, but neither
# DISPLAY nor WAYLAND_DISPLAY naming a display; zarnline draws in the terminal (tmux) instead.
# Last, the compositor killed under the window: the program's report and status 1, not the
# quiet end of a window the user closed.
# Usage: zarnline_wayland.sh PATH_TO_ZARNLINE
set -u
zarnline=${1:?usage: zarnline_wayland.sh PATH_TO_ZARNLINE}
here=$(dirname "$0")
. "$here/window_harness.sh"
needs weston xdotool xwd xwininfo python3 tmux
start_xvfb 1600x1200
unset WAYLAND_DISPLAY WAYLAND_SOCKET SDL_VIDEODRIVER XCOMPOSEFILE
tmux_socket="e2e-zarnline_wayland-$$"
# The harness's clean-up, and the tmux server too.
cleanup_more() {
    tmux -L "$tmux_socket" kill-server >/dev/null 2>&1
    for pid in $started_pids; do kill "$pid" 2>/dev/null; done
    for pid in $started_pids; do wait "$pid" 2>/dev/null; done
}

# The compositor's socket lives in a runtime folder of the test's own.
runtime="$work/runtime"
mkdir -m 700 "$runtime"
socket="e2e-$display"
XDG_RUNTIME_DIR=$runtime weston --no-config --backend=x11-backend.so --socket="$socket" \
    --width=1200 --height=900 --idle-time=0 >"$work/weston.log" 2>&1 &
weston=$!
started $weston
compositor_window() {
    xwininfo -root -tree | sed -n 's/^ *\(0x[0-9a-f]*\) "Weston Compositor.*/\1/p' | grep .
}
wait_for 100 test -S "$runtime/$socket" && wait_for 50 compositor_window >/dev/null ||
    { fail weston "did not start"; cat "$work/weston.log"; exit $failures; }
output=$(compositor_window)
# The compositor learns where the pointer is only as it comes in.
xdotool mousemove 1500 1100 sleep 0.1 mousemove --window "$output" 600 450

animating() { [ "$(sed -n 's/^voluntary_ctxt_switches:[[:space:]]*//p' "/proc/$1/status")" -gt 20 ]; }

env -u DISPLAY XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY="$socket" "$zarnline" \
    </dev/null >"$work/out" 2>"$work/err" &
pid=$!
started $pid
wait_for 50 animating $pid || fail window "not drawing (state $(process_state $pid))"
# The new window stands in the middle of the desktop, under the pointer: the picture's black
# there, where the desktop has none.
shown() {
    xwd -silent -id "$output" >"$work/shown.xwd" && python3 - "$here" "$work/shown.xwd" <<'CHECK'
import sys
sys.path.insert(0, sys.argv[1])
import picture_check
width, height, row_at = picture_check.read_xwd(sys.argv[2])
middle = [p for y in range(400, 500, 10) for p in row_at(y)[550:650]]
sys.exit(sum(p == (0, 0, 0) for p in middle) < len(middle) // 3)
CHECK
}
wait_for 50 shown || fail window "not shown"
xdotool click --repeat 2 --delay 80 1
shot_passes() {
    xwd -silent -id "$output" >"$work/shot.xwd" &&
        python3 "$here/picture_check.py" "$work/shot.xwd" >"$work/check" 2>&1 &&
        grep -q '^1200x900:' "$work/check"
}
wait_for 50 shot_passes || fail fullscreen "$(cat "$work/check")"
cat "$work/check"
xdotool key a
wait_for 30 process_gone $pid || { fail key "still running 3 s after a key"; kill -KILL $pid; }
expect_status $pid 0 key
[ -s "$work/out" ] && { fail window "standard output:"; cat "$work/out"; }
[ -s "$work/err" ] && { fail window "standard error:"; cat "$work/err"; }

# Over ssh: the desktop's compositor at the default name, found by nothing but XDG_RUNTIME_DIR.
ln -s "$socket" "$runtime/wayland-0"
cat >"$work/ssh.sh" <<SCRIPT
env -u DISPLAY -u WAYLAND_DISPLAY XDG_RUNTIME_DIR="$runtime" LANG=C.UTF-8 "$zarnline" 2>"$work/ssh.err"
echo \$? >"$work/ssh.status"
exec sleep 600
SCRIPT
tmux -L "$tmux_socket" -f /dev/null new-session -d -s ssh -x 80 -y 25 "sh $work/ssh.sh"
# Braille dots under the banner: the picture is in the terminal.
braille_shown() {
    tmux -L "$tmux_socket" capture-pane -p -t ssh >"$work/pane"
    grep -q 'The Zarn Board System' "$work/pane" &&
        python3 -c 'import sys; sys.exit(not any(0x2801 <= ord(c) <= 0x28ff for c in open(sys.argv[1], encoding="utf-8").read()))' "$work/pane"
}
# The first line may cross the banner; the reprint at frame 1000 (10 s) mends it.
wait_for 200 braille_shown || { fail ssh "no picture in the terminal:"; cat "$work/pane"; }
tmux -L "$tmux_socket" send-keys -t ssh a
wait_for 30 test -s "$work/ssh.status" || fail ssh "still running 3 s after a key"
[ "$(cat "$work/ssh.status" 2>/dev/null)" = 0 ] || fail ssh "exit status $(cat "$work/ssh.status")"

env -u DISPLAY XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY="$socket" "$zarnline" \
    </dev/null >"$work/out" 2>"$work/err" &
pid=$!
started $pid
# Drawing in a window on the desktop, not still opening one (a compositor lost before the window
# is up is a screen that could not be opened, a report of its own).
wait_for 50 animating $pid && wait_for 50 shown || fail "compositor gone" "not drawing"
kill $weston
wait_for 50 process_gone $pid || { fail "compositor gone" "still running"; kill -KILL $pid; }
expect_status $pid 1 "compositor gone"
grep -Eq '^Device unavailable in (poll_key|pace_frame)$' "$work/out" ||
    { fail "compositor gone" "standard output:"; cat "$work/out"; }
[ -s "$work/err" ] && { fail "compositor gone" "standard error:"; cat "$work/err"; }
exit $failures
