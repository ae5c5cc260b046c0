#!/bin/sh
# zarnline's window under Xvfb at 960 x 720, 1280 x 1000 and 1600 x 1200: the banner's
# one-pixel strokes equally tall at each size (picture_check.py measures them), and a key
# still ends it with status 0. HOST says which window host must draw it: plain X (the
# default: no SDL library mapped), SDL's because the user chose its X11 driver, or SDL's because
# the server has no shared memory to offer plain X.
# Usage: zarnline_window_sharp.sh PATH_TO_ZARNLINE [x11|sdl|no-shm]
set -u
zarnline=${1:?usage: zarnline_window_sharp.sh PATH_TO_ZARNLINE [x11|sdl|no-shm]}
host=${2:-x11}
here=$(dirname "$0")
. "$here/window_harness.sh"
needs xdotool xwd python3
unset SDL_VIDEODRIVER
case $host in
x11) start_xvfb 1600x1200 ;;
sdl) start_xvfb 1600x1200; export SDL_VIDEODRIVER=x11 ;;
no-shm) start_xvfb 1600x1200 -extension MIT-SHM ;;
esac

"$zarnline" </dev/null >"$work/out" 2>&1 &
pid=$!
started $pid
wait_for 100 window_of $pid >/dev/null || { fail start "no window"; exit $failures; }
window=$(window_of $pid)
sdl_mapped=no
grep -q libSDL2 "/proc/$pid/maps" && sdl_mapped=yes
want=yes
[ "$host" = x11 ] && want=no
[ "$sdl_mapped" = "$want" ] || fail host "libSDL2 mapped: $sdl_mapped, not $want for $host"
# At the top left, so the largest size is not clipped by the screen's edge.
xdotool windowmove "$window" 0 0

for size in 960x720 1280x1000 1600x1200; do
    xdotool windowsize "$window" "${size%x*}" "${size#*x}"
    # The next presentation draws at the new size.
    shot_passes() { xwd -silent -id "$window" >"$work/shot.xwd" && python3 "$here/picture_check.py" "$work/shot.xwd" >"$work/check" 2>&1 && grep -q "^$size:" "$work/check"; }
    if wait_for 50 shot_passes; then
        cat "$work/check"
    else
        fail "$size" "$(cat "$work/check")"
    fi
done

xdotool windowfocus --sync "$window" key space
wait_for 30 process_gone $pid || fail key "still running after a key"
expect_status $pid 0 key
exit $failures
