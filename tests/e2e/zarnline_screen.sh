#!/bin/sh
# zarnline inside GNU screen, as a user over ssh in screen would run it: none of its questions
# shows (screen prints an ESC P string's text on its own terminal, takes ESC _ as the window's
# status), the window's title stays, and one key ends it with status 0 and the modes as they
# were. screen here has no alternate screen (altscreen is off, as Debian configures it): the
# picture must not be left on the window's one screen around the prompt.
# Usage: zarnline_screen.sh PATH_TO_ZARNLINE. Exit 77 (skipped) without screen.
set -u
zarnline=${1:?usage: zarnline_screen.sh PATH_TO_ZARNLINE}
command -v screen >/dev/null 2>&1 || { echo "screen not found: skipped"; exit 77; }
. "$(dirname "$0")/script_basics.sh"
unset DISPLAY WAYLAND_DISPLAY XDG_RUNTIME_DIR STY TMUX LC_ALL LC_CTYPE
export LANG=C.UTF-8
# A private socket folder: no other screen session is seen or touched.
export SCREENDIR="$work/sockets"
mkdir -m 700 "$SCREENDIR"
session=zarnline
cleanup_more() { screen -S "$session" -X quit >/dev/null 2>&1; }

# An outer terminal for screen to draw on, recorded: what screen passes on shows there.
cat >"$work/run.sh" <<SCRIPT
stty -g >"$work/before"
screen -Q title >"$work/title_before" 2>/dev/null
# screen's plain entry lists 8 colours, so the colours are asked too.
TERM=screen "$zarnline"
echo \$? >"$work/status"
screen -Q title >"$work/title_after" 2>/dev/null
stty -g >"$work/after"
exec sleep 600
SCRIPT
# script's input stays open (and empty) while the sleep holds the pipe.
mkfifo "$work/input"
sleep 600 >"$work/input" &
holder=$!
TERM=xterm-256color script -qfc "screen -c /dev/null -S $session sh $work/run.sh" \
    "$work/outer" <"$work/input" >/dev/null 2>&1 &
outer=$!
cleanup_more() {
    screen -S "$session" -X quit >/dev/null 2>&1
    kill "$outer" "$holder" 2>/dev/null
}

shows() {
    screen -S "$session" -X hardcopy "$work/screen" >/dev/null 2>&1 &&
        grep -q 'The Zarn Board System' "$work/screen"
}
# As long as the other terminal tests give the first picture: a loaded machine is slow to start
# screen, its window and the program in it.
tries=0
until shows; do
    sleep 0.1
    tries=$((tries + 1))
    [ $tries -lt 200 ] || { fail draw "no banner in screen"; exit 1; }
done
# Drawing a while, and still running: no answer was taken for a key.
sleep 1
[ -s "$work/status" ] && fail key "it ended by itself with status $(cat "$work/status")"
grep -Eq '436f|524742|Gi=31' "$work/screen" && fail trace "a question shows in the window"
grep -aEq '\+q436f|\+q524742' "$work/outer" && fail trace "a question reached the outer terminal"

screen -S "$session" -X stuff q
tries=0
until [ -s "$work/after" ]; do
    sleep 0.1
    tries=$((tries + 1))
    [ $tries -lt 50 ] || { fail key "a key did not end it"; exit 1; }
done
[ "$(cat "$work/status")" = 0 ] || fail status "exit status $(cat "$work/status")"
# Nothing of the picture left: no banner, no braille dots (U+2800 to U+28FF). screen may not
# have shown all of the program's last output yet.
left_over() {
    screen -S "$session" -X hardcopy "$work/screen_after" >/dev/null 2>&1 &&
        LC_ALL=C grep -aq "$(printf 'The Zarn Board System\\|\342[\240-\243]')" "$work/screen_after"
}
tries=0
while left_over && [ $tries -lt 50 ]; do
    sleep 0.1
    tries=$((tries + 1))
done
left_over && fail leftover "the picture stays on screen's only screen after the end"
cmp -s "$work/before" "$work/after" || fail modes "stty -g differs after the run"
cmp -s "$work/title_before" "$work/title_after" ||
    fail title "the window's title became \"$(cat "$work/title_after")\""
[ $failures -eq 0 ] && echo "zarnline in GNU screen: no trace of its questions, a key ends it"
exit $failures
