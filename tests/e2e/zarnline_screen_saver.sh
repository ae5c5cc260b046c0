#!/bin/sh
# zarnline as xscreensaver's one screen saver, under Xvfb, run as an unprivileged user (as
# xscreensaver insists): once activated the screen shows zarnline's picture in VGA colours
# and no window of zarnline's own; deactivated, it ends within a second; and it never asks
# the session bus to keep the screen saver away (a plain window does, as a check that the
# bus is watched). Then the same in a window it is handed by hand: it follows that window's
# size, and SIGTERM ends it quietly with status 0.
# Usage: zarnline_screen_saver.sh PATH_TO_ZARNLINE DISPLAY_NUMBER
set -u
zarnline=${1:?usage: zarnline_screen_saver.sh PATH_TO_ZARNLINE DISPLAY_NUMBER}
here=$(dirname "$0")
. "$here/window_harness.sh"
needs xscreensaver xscreensaver-command xwd xwininfo xdotool xlogo python3 setpriv \
    dbus-daemon dbus-monitor
[ "$(id -u)" = 0 ] || { echo "running as another user needs root: skipped"; exit 77; }
start_xvfb "${2:?display number}" 1280x1024

# Everything the unprivileged user runs lives in the work folder, readable from anywhere.
chmod 755 "$work"
home="$work/home"
mkdir "$home"
# The window module goes with the program, as it lies beside it in the build tree.
cp "$zarnline" "$(dirname "$zarnline")/zarnline-window.so" "$work/"
chmod 755 "$work/zarnline" "$work/zarnline-window.so"
cat >"$home/.xscreensaver" <<CONFIG
timeout: 0:30:00
lock: False
fade: False
unfade: False
splash: False
mode: one
selected: 0
programs: $work/zarnline \n
CONFIG
chown -R nobody "$home"
# A command prefix (not a function, so a command started in the background keeps its pid).
as_user="setpriv --reuid=nobody --regid=nogroup --clear-groups env -i HOME=$home DISPLAY=$DISPLAY
    PATH=/usr/bin:/bin DBUS_SESSION_BUS_ADDRESS=unix:path=$home/bus"
ours() { pgrep -U nobody -f "^$work/zarnline" | head -n 1 | grep .; }
inhibits() { grep -c "member=Inhibit" "$work/bus.log"; }

$as_user dbus-daemon --session --nofork --address="unix:path=$home/bus" >"$work/dbus.log" 2>&1 &
started $!
wait_for 50 test -S "$home/bus" || { fail bus "no session bus"; exit $failures; }
$as_user dbus-monitor "interface='org.freedesktop.ScreenSaver'" >"$work/bus.log" 2>&1 &
started $!
wait_for 50 grep -q NameAcquired "$work/bus.log" || { fail bus "no bus monitor"; exit $failures; }

# A plain window asks for the screen saver to be held off; that shows the monitor sees it.
$as_user "$work/zarnline" </dev/null >/dev/null 2>&1 &
plain=$!
started $plain
wait_for 50 window_of $plain >/dev/null || fail plain "no window"
wait_for 30 sh -c "grep -q 'member=Inhibit' '$work/bus.log'" || fail plain "no inhibit call seen"
kill $plain
wait $plain
held_off=$(inhibits)

$as_user xscreensaver -no-splash -verbose >"$work/xscreensaver.log" 2>&1 &
started $!
wait_for 100 $as_user xscreensaver-command -time >/dev/null 2>&1 || fail start "xscreensaver"
$as_user xscreensaver-command -activate >/dev/null 2>&1
wait_for 100 ours >/dev/null || { fail activate "zarnline not started"; cat "$work/xscreensaver.log"; }
shot_passes() { xwd -silent -root >"$work/shot.xwd" && python3 "$here/picture_check.py" "$work/shot.xwd" >"$work/check" 2>&1; }
wait_for 50 shot_passes || fail picture "$(cat "$work/check")"
cat "$work/check"
xwininfo -root -tree >"$work/tree"
grep -qi '"zarnline"' "$work/tree" && { fail windows "a window of zarnline's own:"; cat "$work/tree"; }
[ "$(inhibits)" = "$held_off" ] || fail inhibit "the screen saver was held off: $(grep -A3 Inhibit "$work/bus.log")"

saver=$(ours)
asked=$(date +%s%N)
$as_user xscreensaver-command -deactivate >/dev/null 2>&1
wait_for 30 process_gone "$saver"
took=$((($(date +%s%N) - asked) / 1000000))
echo "ended ${took} ms after deactivation was asked for"
[ "$took" -le 1000 ] || { fail deactivate "still running a second after deactivation"; tail -5 "$work/xscreensaver.log"; }

# By hand: the drawing area of xlogo's window is the screen saver's window.
xlogo -geometry 640x480+0+0 &
started $!
wait_for 50 xwininfo -name xlogo >/dev/null 2>&1 || fail xlogo "no window"
logo=$(xwininfo -name xlogo | sed -n 's/.*Window id: \(0x[0-9a-f]*\).*/\1/p')
area=$(xwininfo -id "$logo" -children | sed -n 's/^ *\(0x[0-9a-f]*\) (has no name).*/\1/p' | head -n 1)
XSCREENSAVER_WINDOW=$area "$zarnline" </dev/null >"$work/out" 2>&1 &
pid=$!
started $pid
for size in 640x480 1000x800; do
    xdotool windowsize "$logo" "${size%x*}" "${size#*x}"
    area_passes() { xwd -silent -id "$area" >"$work/area.xwd" && python3 "$here/picture_check.py" "$work/area.xwd" >"$work/check" 2>&1 && grep -q "^$size:" "$work/check"; }
    wait_for 50 area_passes || fail "area $size" "$(cat "$work/check")"
done
xwininfo -root -tree | grep -qi '"zarnline"' && fail "by hand" "a window of zarnline's own"
kill -TERM $pid
expect_status $pid 0 sigterm
[ -s "$work/out" ] && { fail sigterm "it wrote:"; cat "$work/out"; }

# A window that is not there gets the program's own report, not Xlib's.
XSCREENSAVER_WINDOW=0x1234 "$zarnline" </dev/null >"$work/out" 2>&1
status=$?
[ "$status" = 1 ] || fail "no such window" "exit status $status, not 1"
grep -q '^Illegal function call in open_graphics_screen$' "$work/out" && ! grep -q 'X Error' "$work/out" ||
    { fail "no such window" "it wrote:"; cat "$work/out"; }
exit $failures
