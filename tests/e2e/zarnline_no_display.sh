#!/bin/sh
# zarnline where nothing can show the graphics screen (no display, output not a terminal): the
# report alone on standard output, nothing on standard error, status 1; and the same where the
# window module is missing, with the reason on standard error. A graphics card is no display to
# try: only DISPLAY or WAYLAND_DISPLAY names one.
# Usage: zarnline_no_display.sh PATH_TO_ZARNLINE
set -u
zarnline=${1:?usage: zarnline_no_display.sh PATH_TO_ZARNLINE}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$zarnline" </dev/null >"$work/out" 2>"$work/err"
status=$?
printf '\nIllegal function call in open_graphics_screen\n' >"$work/want"
failures=0
[ "$status" = 1 ] || { echo "FAIL: exit status $status, not 1"; failures=1; }
cmp -s "$work/out" "$work/want" || { echo "FAIL: standard output:"; cat "$work/out"; failures=1; }
[ -s "$work/err" ] && { echo "FAIL: standard error:"; cat "$work/err"; failures=1; }

# A display named, but the program's window module gone (a broken install): the reason on
# standard error, then the same report as with no display.
cp "$zarnline" "$work/zarnline"
DISPLAY=:99 "$work/zarnline" </dev/null >"$work/out" 2>"$work/err"
status=$?
[ "$status" = 1 ] || { echo "FAIL (no module): exit status $status, not 1"; failures=1; }
cmp -s "$work/out" "$work/want" || { echo "FAIL (no module): standard output:"; cat "$work/out"; failures=1; }
grep -q "zarnline-window.so" "$work/err" || { echo "FAIL (no module): not told:"; cat "$work/err"; failures=1; }
exit $failures
