#!/bin/sh
# zarnline in a terminal with no display, as a user over ssh would see it: tmux runs it, the
# screen must show the banner, the trail and a slogan; one key ends it with status 0 and the
# terminal's modes as they were, with no window library loaded. Run once with braille (UTF-8) and once on half blocks (TERM
# linux). Usage: zarnline_tmux.sh PATH_TO_ZARNLINE. Exit 77 (skipped) without tmux.
set -u
zarnline=${1:?usage: zarnline_tmux.sh PATH_TO_ZARNLINE}
. "$(dirname "$0")/tmux_harness.sh"
unset DISPLAY WAYLAND_DISPLAY
export LANG=C.UTF-8

slogans='Online Since 1982|FREE Internet E-Mail|Online Games!|A FREE BBS!|Gabblenox|4 hi speed lines|@|\([0-9]{3}\) [0-9]{3}-[0-9]{4}'

# wait_for NAME PATTERN: until the pane shows PATTERN (extended regex), 15 s at most: a redraw
# after a resize waits for the terminal's answers first, on a machine that may be loaded. What
# the pane showed last is in the work folder's NAME.last, and printed when it never came.
wait_for() {
    tries=0
    until tmux -L "$socket" capture-pane -p -t "$1" >"$work/$1.last" && grep -Eq "$2" "$work/$1.last"; do
        sleep 0.1
        tries=$((tries + 1))
        [ $tries -lt 150 ] || { echo "--- $1 pane, waiting for $2:"; cat "$work/$1.last"; return 1; }
    done
}

resize_to() {
    tmux -L "$socket" resize-window -t "$1" -x "$2" -y "$3"
}

# run NAME TERM TRAIL_PATTERN [SIGNAL STATUS]: ends the program with a key, or with SIGNAL
# sent to it, and expects STATUS (0 for the key). SIGNAL "resize" resizes the terminal a few
# times first and then ends with a key.
run() {
    name=$1
    term=$2
    trail=$3
    signal=${4:-}
    expected=${5:-0}
    dir="$work/$name"
    mkdir -p "$dir"
    cat >"$dir/run.sh" <<SCRIPT
stty -g >"$dir/before"
tmux display-message -p '#{pane_title}' >"$dir/title_before"
TERM=$term "$zarnline"
echo \$? >"$dir/status"
tmux display-message -p '#{pane_title}' >"$dir/title_after"
stty -g >"$dir/after"
exec sleep 600
SCRIPT
    tmux -L "$socket" -f /dev/null new-session -d -s "$name" -x 80 -y 25 "sh $dir/run.sh"
    # The first line may cross the banner; the refresh at frame 1000 (10 s) mends it.
    screen=""
    tries=0
    while [ $tries -lt 150 ]; do
        sleep 0.1
        tries=$((tries + 1))
        screen=$(tmux -L "$socket" capture-pane -p -t "$name")
        if printf '%s\n' "$screen" | grep -q 'The Zarn Board System' &&
            printf '%s\n' "$screen" | sed -n '3,22p' | grep -q "$trail"; then
            break
        fi
    done
    printf '%s\n' "$screen" >"$dir/screen"
    printf '%s\n' "$screen" | sed -n '1p' | grep -q 'The Zarn Board System' ||
        fail "$name" "no banner on the first row"
    printf '%s\n' "$screen" | sed -n '3,22p' | grep -q "$trail" ||
        fail "$name" "no trail between the banner and the slogan"
    printf '%s\n' "$screen" | sed -n '23p' | grep -Eq "$slogans" ||
        fail "$name" "no slogan on row 23"
    shell=$(tmux -L "$socket" display-message -p -t "$name" '#{pane_pid}')
    program=$(ps -o pid= --ppid "$shell" | tr -d ' ')
    # A run in a terminal needs none of what only a window needs, and cells need no zlib.
    grep -Eq 'libSDL2|libX11' "/proc/$program/maps" && fail "$name" "window libraries mapped"
    grep -q 'libz\.so' "/proc/$program/maps" && fail "$name" "zlib mapped for cells"

    [ "$name" = braille ] && ! aligned "$name" && fail "$name" "the slogan moved against the banner"
    if [ "$signal" = resize ]; then
        signal=""
        resize_to "$name" 120 40
        # Where the banner stands, whatever a line of the trail that crosses its row left there.
        wait_for "$name" '^.{30,}The Zarn Board System' || fail "$name" "not redrawn at 120 x 40"
        resize_to "$name" 30 10
        wait_for "$name" 'Terminal too small' || fail "$name" "no notice at 30 x 10"
        resize_to "$name" 80 25
        # Centred at 80 columns; a cell that the first line crossed may shift the text by one.
        wait_for "$name" '^.{15,25}The Zarn Board' || fail "$name" "not redrawn at 80 x 25"
    fi
    if [ -z "$signal" ]; then
        tmux -L "$socket" send-keys -t "$name" q
    else
        kill "-$signal" "$program"
    fi
    if ! ended "$dir/after" 50; then
        fail "$name" "${signal:-a key} did not end the program"
    else
        status=$(cat "$dir/status")
        [ "$status" = "$expected" ] || fail "$name" "exit status $status, not $expected"
        cmp -s "$dir/before" "$dir/after" || fail "$name" "terminal modes not restored"
        # No question may show: tmux takes an ESC _ string it does not know as the title.
        cmp -s "$dir/title_before" "$dir/title_after" ||
            fail "$name" "the pane's title became \"$(cat "$dir/title_after")\""
        # Back on the main screen: the picture is gone with the alternate screen.
        tmux -L "$socket" capture-pane -p -t "$name" | grep -q 'The Zarn Board System' &&
            fail "$name" "the picture stayed on the main screen"
    fi
    if [ $failures -ne 0 ]; then
        echo "--- $name screen:"
        cat "$dir/screen"
    fi
    tmux -L "$socket" kill-session -t "$name" >/dev/null 2>&1
}

# aligned NAME: the slogan on row 23 stands where it was printed relative to the banner on row 1
# (both from model column 2, the slogan after its padding), within 12 s: a trail line that
# crossed the banner's cells leaves them as pixels until the reprint at frame 1000.
aligned() {
    tries=0
    until tmux -L "$socket" capture-pane -p -t "$1" | python3 -c '
import sys
rows = sys.stdin.read().split("\n")
padding = {"sysop@example.org": 9, "Online Since 1982": 9, "FREE Internet E-Mail": 8,
           "Online Games!": 11, "A FREE BBS!": 12, "Gabblenox": 13, "(555) 014-2739": 10,
           "4 hi speed lines": 9}
board = rows[0].find("Zarn Board System")
slogan = [(rows[22].find(text), pad) for text, pad in padding.items() if text in rows[22]]
sys.exit(0 if board >= 0 and slogan and slogan[0][0] - board == slogan[0][1] - 4 else 1)
'; do
        sleep 0.2
        tries=$((tries + 1))
        [ $tries -lt 60 ] || return 1
    done
}

# Braille cells (U+2801..U+28FF start with e2 a0..e2 a3) and the upper half block (e2 96 80).
run braille tmux-256color "$(printf '\342\240\|\342\241\|\342\242\|\342\243')"
run half_blocks linux "$(printf '\342\226\200')"
run resize tmux-256color '.' resize
# Every way out leaves the terminal as it was.
run sigint tmux-256color '.' INT 130
run sigterm tmux-256color '.' TERM 143
run sighup tmux-256color '.' HUP 129

if [ $failures -ne 0 ]; then
    echo "$failures check(s) failed"
    exit 1
fi
echo "zarnline in tmux: banner, trail, slogan, exit on a key or a signal, modes restored"
