#!/bin/sh
# zarnline's window under a window manager (openbox on Xvfb): a double-click fills the screen,
# a second one gives the window back its size, clicks never end it, and a key still ends it
# with status 0.
# Usage: zarnline_window_fullscreen.sh PATH_TO_ZARNLINE
set -u
zarnline=${1:?usage: zarnline_window_fullscreen.sh PATH_TO_ZARNLINE}
. "$(dirname "$0")/window_harness.sh"
needs openbox xdotool
start_xvfb 1280x1024

# Openbox says itself when it manages the screen (its startup command runs then), rather than
# being polled for a property it sets part-way; one that ended is told at once, with its words.
# No session manager: one of the desktop the tests run from would be asked, and could keep it.
openbox --sm-disable --config-file /dev/null --startup "touch $work/openbox-ready" \
    >"$work/openbox.log" 2>&1 &
openbox=$!
started $openbox
openbox_settled() { [ -e "$work/openbox-ready" ] || process_gone $openbox; }
wait_for 300 openbox_settled
if [ ! -e "$work/openbox-ready" ]; then
    if process_gone $openbox; then
        wait $openbox
        fail openbox "ended with status $? before it managed the screen"
    else
        fail openbox "not managing the screen after 30 s"
    fi
    cat "$work/openbox.log"
    exit $failures
fi

"$zarnline" </dev/null >"$work/out" 2>&1 &
pid=$!
started $pid
wait_for 100 window_of $pid >/dev/null || { fail start "no window"; exit $failures; }
window=$(window_of $pid)

size_is() { [ "$(xdotool getwindowgeometry "$window" | sed -n 's/.*Geometry: //p')" = "$1" ]; }
double_click() { xdotool mousemove --window "$window" 300 200 click --repeat 2 --delay 60 1; }
wait_for 50 size_is 960x720 || fail start "not 960x720: $(xdotool getwindowgeometry "$window")"

double_click
wait_for 50 size_is 1280x1024 || fail fullscreen "not filling the screen: $(xdotool getwindowgeometry "$window")"
double_click
wait_for 50 size_is 960x720 || fail restore "not back to 960x720: $(xdotool getwindowgeometry "$window")"
[ -n "$(process_state $pid)" ] || fail clicks "clicks ended it"

xdotool windowactivate --sync "$window" key space
wait_for 30 process_gone $pid || fail key "still running after a key"
expect_status $pid 0 key
exit $failures
