#!/bin/sh
# zarnline's screen saver options under Xvfb, without a screen saver: -root draws on the root
# window and opens no window (and -fps shows the frame rate block there); -window-id draws in
# another client's window and opens none; SIGTERM ends both quietly, by their dying of it after
# their clean-up as the other hacks do; an id that names no window is reported; -window opens
# its own window even where XSCREENSAVER_WINDOW is set; --version opens nothing. -display names
# the display instead of DISPLAY, -geometry sizes and places a window of its own, in both window
# modules, whose class is the one the desktop entry's StartupWMClass names.
# Usage: zarnline_hack_options.sh PATH_TO_ZARNLINE DESKTOP_ENTRY
set -u
zarnline=${1:?usage: zarnline_hack_options.sh PATH_TO_ZARNLINE DESKTOP_ENTRY}
here=$(dirname "$0")
. "$here/window_harness.sh"
needs xwd xwininfo xlogo xdotool xprop python3
start_xvfb 1280x1024
children() { xwininfo -root -children | sed -n 's/^ *\([0-9]*\) child.*/\1/p'; }

"$zarnline" -root -fps </dev/null >"$work/out" 2>&1 &
pid=$!
started $pid
root_passes() {
    xwd -silent -root >"$work/root.xwd" &&
        python3 "$here/picture_check.py" "$work/root.xwd" >"$work/check" 2>&1
}
fps_shown() { root_passes && python3 "$here/fps_check.py" "$work/root.xwd" >"$work/fps" 2>&1; }
wait_for 50 fps_shown || fail "-root -fps" "$(cat "$work/check" "$work/fps")"
cat "$work/check" "$work/fps"
[ "$(children)" = 0 ] || { fail "-root" "windows on the root:"; xwininfo -root -tree; }
kill -TERM $pid
expect_status $pid 143 "-root SIGTERM"
[ -s "$work/out" ] && { fail "-root" "it wrote:"; cat "$work/out"; }

# Without -fps there is no block: once it has drawn over what the last run left on the root.
"$zarnline" --root </dev/null >"$work/out" 2>&1 &
pid=$!
started $pid
no_fps_shown() { root_passes && ! python3 "$here/fps_check.py" "$work/root.xwd" >"$work/fps" 2>&1; }
wait_for 50 no_fps_shown || fail "--root" "a frame rate block without -fps: $(cat "$work/check")"
kill -TERM $pid
expect_status $pid 143 "--root SIGTERM"

xlogo -geometry 640x480+0+0 &
started $!
wait_for 50 xwininfo -name xlogo >/dev/null 2>&1 || fail xlogo "no window"
logo=$(xwininfo -name xlogo | sed -n 's/.*Window id: \(0x[0-9a-f]*\).*/\1/p')
area=$(xwininfo -id "$logo" -children | sed -n 's/^ *\(0x[0-9a-f]*\) (has no name).*/\1/p' | head -n 1)
before=$(children)
# Decimal here; the screen saver's window in hex is the other test's.
"$zarnline" -window-id "$(printf %d "$area")" </dev/null >"$work/out" 2>&1 &
pid=$!
started $pid
area_passes() { xwd -silent -id "$area" >"$work/area.xwd" && python3 "$here/picture_check.py" "$work/area.xwd" >"$work/check" 2>&1; }
wait_for 50 area_passes || fail "-window-id" "$(cat "$work/check")"
cat "$work/check"
[ "$(children)" = "$before" ] || { fail "-window-id" "a window of its own:"; xwininfo -root -tree; }
kill -TERM $pid
expect_status $pid 143 "-window-id SIGTERM"
[ -s "$work/out" ] && { fail "-window-id" "it wrote:"; cat "$work/out"; }

# -window is a window of its own, whatever the screen saver's window.
XSCREENSAVER_WINDOW=$area "$zarnline" -window </dev/null >/dev/null 2>&1 &
pid=$!
started $pid
wait_for 50 window_of $pid >/dev/null || fail "-window" "no window of its own"
own=$(window_of $pid)
kill $pid
wait $pid
# The server takes the window away once it has seen the program's connection close.
gone() { ! xwininfo -id "$own" >/dev/null 2>&1; }
wait_for 50 gone || fail "-window" "its window stayed after it ended"

# No window manager runs here, so the window stands where it asked to.
wm_class=$(sed -n 's/^StartupWMClass=//p' "${2:?desktop entry}")
[ -n "$wm_class" ] || fail "desktop entry" "no StartupWMClass"
for driver in "" x11; do
    env -u DISPLAY ${driver:+SDL_VIDEODRIVER=$driver} "$zarnline" -display "$DISPLAY" \
        -geometry 400x300+10+20 </dev/null >"$work/out" 2>&1 &
    pid=$!
    started $pid
    what="-display -geometry${driver:+ (SDL)}"
    wait_for 50 window_of $pid >/dev/null || fail "$what" "no window of its own"
    window=$(window_of $pid)
    xwininfo -id "$window" >"$work/info"
    grep -q 'Width: 400$' "$work/info" && grep -q 'Height: 300$' "$work/info" &&
        grep -q 'Absolute upper-left X:  10$' "$work/info" &&
        grep -q 'Absolute upper-left Y:  20$' "$work/info" || { fail "$what" "the window:"; cat "$work/info"; }
    xprop -id "$window" WM_CLASS | grep -q "= \"$wm_class\", \"$wm_class\"$" ||
        fail "$what" "class $(xprop -id "$window" WM_CLASS), not $wm_class"
    kill $pid
    wait $pid
done

# With a display there, --version still opens nothing.
before=$(children)
timeout 10 "$zarnline" --version </dev/null >"$work/out" 2>&1 || fail "--version" "exit status $?"
[ "$(children)" = "$before" ] || fail "--version" "a window opened"
grep -q '^zarnline (zarn-games) ' "$work/out" || { fail "--version" "it wrote:"; cat "$work/out"; }

for id in garbage 0x1234 ""; do
    timeout 10 "$zarnline" -window-id "$id" </dev/null >"$work/out" 2>&1
    status=$?
    [ "$status" = 1 ] || fail "-window-id '$id'" "exit status $status, not 1"
    grep -q '^Illegal function call in open_graphics_screen$' "$work/out" ||
        { fail "-window-id '$id'" "it wrote:"; cat "$work/out"; }
done
exit $failures
