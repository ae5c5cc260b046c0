#!/bin/sh
# zarnline where nothing can show the graphics screen (no display, output not a terminal): the
# report alone on standard output, one plain line on standard error saying what was missing,
# status 1; and the same where the window module is missing, with the loader's reason too. A graphics card is no display to
# try: only DISPLAY or WAYLAND_DISPLAY names one.
# Usage: zarnline_no_display.sh PATH_TO_ZARNLINE
set -u
zarnline=${1:?usage: zarnline_no_display.sh PATH_TO_ZARNLINE}
. "$(dirname "$0")/script_basics.sh"

env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$zarnline" </dev/null >"$work/out" 2>"$work/err"
status=$?
printf '\nIllegal function call in open_graphics_screen\n' >"$work/want"
failures=0
[ "$status" = 1 ] || { echo "FAIL: exit status $status, not 1"; failures=1; }
cmp -s "$work/out" "$work/want" || { echo "FAIL: standard output:"; cat "$work/out"; failures=1; }
said() {
    [ "$(cat "$work/err")" = "zarnline: $1" ] || { echo "FAIL: standard error:"; cat "$work/err"; failures=1; }
}
said "no display (neither DISPLAY nor WAYLAND_DISPLAY is set) and standard output is not a terminal"

# A window asked for by a text that names none: the same report, and what was wrong with it.
env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$zarnline" -window-id garbage </dev/null >"$work/out" 2>"$work/err"
status=$?
[ "$status" = 1 ] || { echo "FAIL (-window-id): exit status $status, not 1"; failures=1; }
cmp -s "$work/out" "$work/want" || { echo "FAIL (-window-id): standard output:"; cat "$work/out"; failures=1; }
said "no window to draw in: 'garbage' is not a window id"

# A display named, but the program's window module gone (a broken install): the reason on
# standard error, then the same report as with no display.
cp "$zarnline" "$work/zarnline"
DISPLAY=:99 "$work/zarnline" </dev/null >"$work/out" 2>"$work/err"
status=$?
[ "$status" = 1 ] || { echo "FAIL (no module): exit status $status, not 1"; failures=1; }
cmp -s "$work/out" "$work/want" || { echo "FAIL (no module): standard output:"; cat "$work/out"; failures=1; }
grep -q "zarnline-sdl.so" "$work/err" || { echo "FAIL (no module): not told:"; cat "$work/err"; failures=1; }
grep -q "^zarnline: no window could be opened on the display named and standard output is not a terminal$" "$work/err" ||
    { echo "FAIL (no module): what was missing not told:"; cat "$work/err"; failures=1; }
exit $failures
