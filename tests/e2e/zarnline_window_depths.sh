#!/bin/sh
# zarnline's own window on an X server of each true-colour depth given (15, 16, 24, 30 bits)
# shows the picture in VGA colours (as near as the depth has them), with each window module.
# 8 is an 8-bit PseudoColor server: the plain X module shows the picture in the screen's colour
# map at a whole scale (a map's pixels cannot mix neighbours, so strokes are equal only there);
# SDL's refuses it in the program's own words.
# Usage: zarnline_window_depths.sh PATH_TO_ZARNLINE DEPTH...
set -u
zarnline=${1:?usage: zarnline_window_depths.sh PATH_TO_ZARNLINE DEPTH...}
here=$(cd "$(dirname "$0")" && pwd)
. "$here/window_harness.sh"
needs Xvfb xdpyinfo xwd xdotool python3
shift
for depth in "$@"; do
    case $depth in
    8) screen="-screen 0 1024x768x8 -cc 3" ;;
    *) screen="-screen 0 1024x768x$depth" ;;
    esac
    # A display number the server picks itself, free on any machine.
    rm -f "$work/number"
    Xvfb -displayfd 3 -ac -nolisten tcp -noreset $screen 3>"$work/number" >"$work/xvfb.log" 2>&1 &
    xvfb=$!
    started $xvfb
    wait_for 100 grep -q . "$work/number" || { fail "$depth" "no Xvfb: $(cat "$work/xvfb.log")"; continue; }
    export DISPLAY=":$(cat "$work/number")"
    for module in x11 sdl; do
        driver="" size=""
        [ "$module" = sdl ] && driver="SDL_VIDEODRIVER=x11"
        [ "$depth" = 8 ] && size="-geometry 800x600"
        what="depth $depth $module"
        env -i PATH=/usr/bin:/bin DISPLAY="$DISPLAY" $driver "$zarnline" $size </dev/null >"$work/out" 2>&1 &
        pid=$!
        started $pid
        if [ "$depth" = 8 ] && [ "$module" = sdl ]; then
            expect_status $pid 1 "$what"
            grep -q '^Illegal function call in open_graphics_screen$' "$work/out" ||
                fail "$what" "it wrote: $(cat "$work/out")"
            continue
        fi
        if ! wait_for 100 window_of $pid >/dev/null; then
            fail "$what" "no window: $(cat "$work/out")"
            continue
        fi
        shot_passes() { xwd -silent -id "$(window_of $pid)" >"$work/shot.xwd" && python3 "$here/picture_check.py" "$work/shot.xwd" >"$work/check" 2>&1; }
        wait_for 100 shot_passes || fail "$what" "$(cat "$work/check")"
        kill -TERM $pid
        expect_status $pid 143 "$what" 2>/dev/null
        [ -s "$work/out" ] && fail "$what" "it wrote: $(cat "$work/out")"
    done
    kill $xvfb
    wait $xvfb 2>/dev/null
done
exit $failures
