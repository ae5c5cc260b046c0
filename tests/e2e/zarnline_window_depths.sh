#!/bin/sh
# zarnline's own window on an X server of each true-colour depth given (15, 16, 24, 30 bits)
# shows the picture in VGA colours (as near as the depth has them), with each window module.
# 8 is an 8-bit PseudoColor server of 800x600, where each picture pixel is 3x3 (a colour map's
# pixels cannot mix neighbours, so strokes are equal only at a whole scale): plain X's module
# shows the picture in its own window, SDL's on the root; SDL makes no window of its own
# there, which the run reports in the program's own words.
# Usage: zarnline_window_depths.sh PATH_TO_ZARNLINE DEPTH...
set -u
zarnline=${1:?usage: zarnline_window_depths.sh PATH_TO_ZARNLINE DEPTH...}
here=$(cd "$(dirname "$0")" && pwd)
. "$here/window_harness.sh"
needs Xvfb xdpyinfo xwd xdotool python3
shift
# animating PID: whether the process has slept and woken more than 20 times (it draws).
animating() { [ "$(sed -n 's/^voluntary_ctxt_switches:[[:space:]]*//p' "/proc/$1/status")" -gt 20 ]; }
for depth in "$@"; do
    case $depth in
    8) screen="-screen 0 800x600x8 -cc 3" ;;
    *) screen="-screen 0 1024x768x$depth" ;;
    esac
    # A display number the server picks itself, free on any machine.
    rm -f "$work/number"
    Xvfb -displayfd 3 -ac -nolisten tcp -noreset $screen 3>"$work/number" >"$work/xvfb.log" 2>&1 &
    xvfb=$!
    started $xvfb
    wait_for 100 grep -q . "$work/number" || { fail "$depth" "no Xvfb: $(cat "$work/xvfb.log")"; continue; }
    export DISPLAY=":$(cat "$work/number")"
    runs="x11 sdl"
    [ "$depth" = 8 ] && runs="x11 sdl sdl-root"
    for run in $runs; do
        driver="" where=""
        [ "$run" != x11 ] && driver="SDL_VIDEODRIVER=x11"
        [ "$run" = sdl-root ] && where="-root"
        # The whole screen, so that none of the window is off it and unshown.
        [ "$depth" = 8 ] && [ "$run" = x11 ] && where="-geometry 800x600+0+0"
        what="depth $depth $run"
        env -i PATH=/usr/bin:/bin DISPLAY="$DISPLAY" $driver "$zarnline" $where </dev/null >"$work/out" 2>&1 &
        pid=$!
        started $pid
        if [ "$depth" = 8 ] && [ "$run" = sdl ]; then
            expect_status $pid 1 "$what"
            grep -q '^Illegal function call in open_graphics_screen$' "$work/out" ||
                fail "$what" "it wrote: $(cat "$work/out")"
            continue
        fi
        if [ "$run" = sdl-root ]; then
            wait_for 50 animating $pid || fail "$what" "not drawing: $(cat "$work/out")"
            shot() { xwd -silent -root; }
        else
            if ! wait_for 100 window_of $pid >/dev/null; then
                fail "$what" "no window: $(cat "$work/out")"
                continue
            fi
            shot() { xwd -silent -id "$(window_of $pid)"; }
        fi
        shot_passes() { shot >"$work/shot.xwd" && python3 "$here/picture_check.py" "$work/shot.xwd" >"$work/check" 2>&1; }
        wait_for 100 shot_passes || fail "$what" "$(cat "$work/check")"
        kill -TERM $pid
        expect_status $pid 143 "$what" 2>/dev/null
        [ -s "$work/out" ] && fail "$what" "it wrote: $(cat "$work/out")"
    done
    kill $xvfb
    wait $xvfb 2>/dev/null
done
exit $failures
