#!/bin/sh
# zarnline as xscreensaver's one screen saver, under Xvfb with two screens, run as an
# unprivileged user (as xscreensaver insists) with the settings file's command (-root): once
# activated, one zarnline runs on each screen, each showing the picture in VGA colours in the
# window xscreensaver gave it, and there is no window of zarnline's own; deactivated, both
# end within a second; and it never asks the session bus to keep the screen saver away (a
# plain window does, as a check that the bus is watched). Then the same in a window it is
# handed by hand: it follows that window's size, and SIGTERM ends it quietly: it dies of it
# after its clean-up, as the other hacks do.
# Usage: zarnline_screen_saver.sh PATH_TO_ZARNLINE
set -u
zarnline=${1:?usage: zarnline_screen_saver.sh PATH_TO_ZARNLINE}
here=$(dirname "$0")
. "$here/window_harness.sh"
needs xscreensaver xscreensaver-command xwd xwininfo xdotool xlogo python3 setpriv \
    dbus-daemon dbus-monitor
[ "$(id -u)" = 0 ] || { echo "running as another user needs root: skipped"; exit 77; }
start_xvfb 1280x1024 -screen 1 1024x768x24

# Everything the unprivileged user runs lives in the work folder, readable from anywhere.
chmod 755 "$work"
home="$work/home"
mkdir "$home"
# The window modules go with the program, as they lie beside it in the build tree.
cp "$zarnline" "$(dirname "$zarnline")/zarnline-sdl.so" "$(dirname "$zarnline")/zarnline-x11.so" \
    "$work/"
chmod 755 "$work/zarnline" "$work/zarnline-sdl.so" "$work/zarnline-x11.so"
cat >"$home/.xscreensaver" <<CONFIG
timeout: 0:30:00
lock: False
fade: False
unfade: False
splash: False
mode: one
selected: 0
programs: $work/zarnline -root \n
CONFIG
chown -R nobody "$home"
# A command prefix (not a function, so a command started in the background keeps its pid).
as_user="setpriv --reuid=nobody --regid=nogroup --clear-groups env -i HOME=$home DISPLAY=$DISPLAY
    PATH=/usr/bin:/bin DBUS_SESSION_BUS_ADDRESS=unix:path=$home/bus"
ours() { pgrep -U nobody -f "^$work/zarnline" | grep .; }
# What xscreensaver gave a program in its environment: VARIABLE PID.
given() { tr '\0' '\n' <"/proc/$2/environ" | sed -n "s/^$1=//p"; }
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
two_of_ours() { [ "$(ours | wc -l)" = 2 ]; }
wait_for 100 two_of_ours || { fail activate "not one zarnline a screen: $(ours | wc -l)"; cat "$work/xscreensaver.log"; }
savers=$(ours)
screens=""
for saver in $savers; do
    window=$(given XSCREENSAVER_WINDOW "$saver")
    screen=$(given DISPLAY "$saver")
    screens="$screens $screen"
    shot_passes() { xwd -display "$screen" -silent -id "$window" >"$work/shot.xwd" && python3 "$here/picture_check.py" "$work/shot.xwd" >"$work/check" 2>&1; }
    wait_for 50 shot_passes || fail "picture $screen $window" "$(cat "$work/check")"
    echo "zarnline $saver on $screen in $window: $(cat "$work/check")"
    xwininfo -display "$screen" -root -tree >"$work/tree"
    grep -qi '"zarnline"' "$work/tree" && { fail windows "a window of zarnline's own:"; cat "$work/tree"; }
done
[ "$(echo $screens | tr ' ' '\n' | sort -u | wc -l)" = 2 ] || fail screens "not one each:$screens"
[ "$(inhibits)" = "$held_off" ] || fail inhibit "the screen saver was held off: $(grep -A3 Inhibit "$work/bus.log")"

# Deactivated, xscreensaver ends its hacks: both are gone well within the bound, which leaves
# room for a loaded machine (xscreensaver's own fade and signal come first).
asked=$(date +%s%N)
$as_user xscreensaver-command -deactivate >/dev/null 2>&1
all_gone() {
    for saver in $savers; do process_gone "$saver" || return 1; done
}
if wait_for 100 all_gone; then
    echo "both ended $((($(date +%s%N) - asked) / 1000000)) ms after deactivation was asked for"
else
    fail deactivate "still running 10 s after deactivation"
    tail -5 "$work/xscreensaver.log"
fi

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
expect_status $pid 143 sigterm
[ -s "$work/out" ] && { fail sigterm "it wrote:"; cat "$work/out"; }

# A window that is not there, or a text that names none, gets the program's own report (not
# Xlib's, and no window of its own instead).
for id in 0x1234 0 garbage -1 4294967295 0x1zz; do
    XSCREENSAVER_WINDOW=$id timeout 10 "$zarnline" </dev/null >"$work/out" 2>&1
    status=$?
    [ "$status" = 1 ] || fail "window $id" "exit status $status, not 1"
    grep -q '^Illegal function call in open_graphics_screen$' "$work/out" && ! grep -q 'X Error' "$work/out" ||
        { fail "window $id" "it wrote:"; cat "$work/out"; }
done
exit $failures
