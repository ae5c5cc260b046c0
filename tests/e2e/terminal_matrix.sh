#!/bin/sh
# zarnline in a terminal as it comes out of its Debian package, on its default settings, run as
# over ssh (no display named for the program): it keeps drawing until a key (screenshots a few
# seconds apart differ), a key typed into the window ends it with status 0, its terminal's modes
# are as they were and no title changed; then pairDeal deals in the same terminal, its board
# whole where it fits and told where not.
# Prints one line of what the terminal got, measured from the bytes the programs wrote:
#   | TERMINAL | TERM | size | what zarnline drew | pairDeal's board |
# Where ZARN_E2E_KEEP names a folder, the screenshots and recordings are kept there.
# Usage: terminal_matrix.sh TERMINAL DISPLAY_NUMBER ZARNLINE PAIRDEAL
#   TERMINAL: xterm xterm-vt340 uxterm urxvt st mlterm kitty xfce4-terminal foot tmux screen
#   (tmux and screen run in a plain xterm; foot runs under weston, nested in the X server)
set -u
terminal=${1:?usage: terminal_matrix.sh TERMINAL DISPLAY ZARNLINE PAIRDEAL}
display=$2
zarnline=$(realpath "$3")
pairdeal=$(realpath "$4")
e2e_dir=$(dirname "$0")
. "$e2e_dir/window_harness.sh"
needs import xdotool script python3

# A user's locale, nothing tuned for the test.
unset LC_ALL LC_CTYPE LC_MESSAGES COLORTERM TMUX STY
export LANG=C.UTF-8
export HOME="$work/home"
mkdir -p "$HOME"

# What runs in the terminal: each program under script, which records what it wrote, on
# script's pseudo-terminal (set up with the terminal's own modes), whose modes are compared.
# The titles: tmux's pane title, and the X windows' names (GNU screen sends its hard status
# line there).
cat >"$work/titles.sh" <<EOF
[ -n "\${TMUX:-}" ] && tmux display -p 'pane title: #{pane_title}'
DISPLAY=:$display xdotool search --onlyvisible --name . getwindowname %@ 2>/dev/null
EOF
cat >"$work/zarnline.sh" <<EOF
echo \$\$ >$work/shell.pid
stty -g >$work/before
sh $work/titles.sh >$work/titles.before
$zarnline
status=\$?
stty -g >$work/after
stty size >$work/size
sh $work/titles.sh >$work/titles.after
echo \$status >$work/status
EOF
cat >"$work/pairdeal.sh" <<EOF
stty -g >$work/pairdeal.before
cd $work && $pairdeal
status=\$?
stty -g >$work/pairdeal.after
echo \$status >$work/pairdeal.status
EOF
cat >"$work/shell.sh" <<EOF
unset DISPLAY WAYLAND_DISPLAY
echo "\$TERM" >$work/term
stty size >$work/size
script -qfc 'sh $work/zarnline.sh' $work/typescript
script -qfc 'sh $work/pairdeal.sh' $work/pairdeal.typescript
read line
EOF

# start_weston: a Wayland compositor of its own, its X11 backend a window in the X server.
start_weston() {
    export XDG_RUNTIME_DIR="$work/run"
    mkdir -m 700 "$XDG_RUNTIME_DIR"
    export WAYLAND_DISPLAY="emu-$display"
    weston --backend=x11-backend.so --use-pixman --socket="$WAYLAND_DISPLAY" --width=1024 \
        --height=768 --shell=kiosk-shell.so --idle-time=0 --no-config >"$work/weston.log" 2>&1 &
    compositor=$!
    started $compositor
    wait_for 100 test -S "$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY" ||
        { echo "weston did not start"; cat "$work/weston.log"; exit 1; }
}

case $terminal in
xterm | xterm-vt340) needs xterm ;;
tmux | screen) needs xterm "$terminal" ;;
xfce4-terminal) needs xfce4-terminal dbus-daemon ;;
foot) needs foot weston ;;
uxterm | urxvt | st | mlterm | kitty) needs "$terminal" ;;
*) echo "no such terminal: $terminal"; exit 2 ;;
esac
start_xvfb "$display" 1024x768

# launch COMMAND...: a terminal started in the background, its own complaints about sequences
# it does not know in a log rather than the test's output.
launch() {
    "$@" >>"$work/terminal.log" 2>&1 &
    started $!
}
shell="$work/shell.sh"
session="emu-$display-$$"
case $terminal in
xterm) launch xterm -e sh "$shell" ;;
xterm-vt340)
    launch xterm -ti vt340 -xrm 'XTerm*numColorRegisters: 256' \
        -xrm 'XTerm*decTerminalID: vt340' -e sh "$shell"
    ;;
uxterm | urxvt | st | mlterm) launch "$terminal" -e sh "$shell" ;;
kitty) launch env LIBGL_ALWAYS_SOFTWARE=1 kitty sh "$shell" ;;
xfce4-terminal)
    # A session bus of its own, as a desktop session has; no accessibility bus beside it. The
    # terminal runs as a process of its own rather than as a window of one already running.
    launch dbus-daemon --session --nofork --address="unix:path=$work/bus"
    export DBUS_SESSION_BUS_ADDRESS="unix:path=$work/bus" NO_AT_BRIDGE=1
    wait_for 50 test -S "$work/bus" || { echo "no session bus"; exit 1; }
    launch xfce4-terminal --disable-server -x sh "$shell"
    ;;
foot) start_weston && launch foot sh "$shell" ;;
tmux) launch xterm -e tmux -L "$session" -f /dev/null new-session "sh $shell" ;;
screen)
    export SCREENDIR="$work/screens"
    mkdir -m 700 "$SCREENDIR"
    launch xterm -e screen -S "$session" sh "$shell"
    ;;
esac
# tmux's server outlives the xterm it was started in, and GNU screen detaches when its xterm
# goes: both are ended first.
cleanup_more() {
    case $terminal in
    tmux) tmux -L "$session" kill-server 2>/dev/null ;;
    screen) screen -S "$session" -X quit >/dev/null 2>&1 ;;
    esac
    for pid in $started_pids; do kill "$pid" 2>/dev/null; done
    for pid in $started_pids; do wait "$pid" 2>/dev/null; done
}

milliseconds() { date +%s%3N; }
shot() { import -window root -depth 8 "ppm:$work/$1.ppm" 2>/dev/null; }
colours_in() { convert "$work/$1.ppm" -format %k info: 2>/dev/null || echo 0; }
# differs A B: whether shots A and B differ in more than 2000 pixels, more than a blinking cursor
# or a status line's clock.
differs() {
    [ "$(compare -metric AE "$work/$1.ppm" "$work/$2.ppm" null: 2>&1 |
        awk '{ printf "%d", $1 }')" -gt 2000 ]
}
# changed_after FROM MS: a shot taken at least MS milliseconds after shot FROM was taken that
# differs from it (as "next"); tried until a deadline.
changed_after() {
    since=$(cat "$work/$1.time")
    deadline=$((since + $2 + 10000))
    while :; do
        shot next || return 1
        taken=$(milliseconds)
        [ "$taken" -ge $((since + $2)) ] && differs "$1" next &&
            { echo "$taken" >"$work/next.time"; return 0; }
        [ "$taken" -lt "$deadline" ] || return 1
        sleep 0.2
    done
}
# Where ZARN_E2E_KEEP names a folder, the shots and the typescript are kept there to look at.
finish() {
    [ -n "${ZARN_E2E_KEEP:-}" ] && mkdir -p "$ZARN_E2E_KEEP" &&
        for file in "$work"/*.ppm "$work"/*typescript "$work"/*before "$work"/*after; do
            [ -e "$file" ] && cp "$file" "$ZARN_E2E_KEEP/$terminal-$(basename "$file")"
        done
    exit $failures
}
# row: the line of the table of what each terminal got.
row() { echo "| $terminal | $(cat "$work/term") | $2 × $1 | $drawn | $board |"; }

wait_for 300 test -s "$work/term" || { fail start "the terminal ran nothing"; finish; }
ended() { [ -e "$work/status" ]; }
drawing() { [ "$(wc -c 2>/dev/null <"$work/typescript" || echo 0)" -gt 20000 ] || ended; }
wait_for 200 drawing || fail draw "zarnline wrote less than 20 kB"
drawn=$(python3 "$e2e_dir/what_was_drawn.py" "$work/typescript")

# keeps_drawing: three shots, each a few seconds after the last, each different from it.
keeps_drawing() {
    shot first && milliseconds >"$work/first.time"
    if changed_after first 2000; then
        mv "$work/next.ppm" "$work/second.ppm" && mv "$work/next.time" "$work/second.time"
        changed_after second 2000 || fail animate "the picture stood still after the first change"
    else
        fail animate "the screen did not change within 12 s"
    fi
    [ "$(colours_in first)" -ge 3 ] || fail picture "the screen shows fewer than 3 colours"
}
# A key typed into the terminal's window, as by a person (XTEST, to the window with the focus;
# foot's is weston's).
press_a_key() {
    if [ "$terminal" = foot ]; then
        window=$(xwininfo -root -children | awk '/"Weston Compositor/ { print $1 }')
    else
        window=$(xdotool search --onlyvisible --name . 2>/dev/null | tail -n 1)
    fi
    xdotool windowfocus --sync "$window" 2>/dev/null
    # weston, loaded, can miss that its window has the focus: a click into the window as well.
    [ "$terminal" = foot ] && xdotool mousemove --window "$window" 100 100 click 1
    xdotool key q
}
# The program, once it runs: state and what it waits in, to tell a lost key from one ignored.
program_state() {
    ps -o stat=,wchan= --ppid "$(cat "$work/shell.pid")" 2>/dev/null | tr -s ' ' | head -n 1
}

if ended; then
    fail key "zarnline ended by itself before a key, status $(cat "$work/status")"
    drawn="$drawn, then ended by itself"
else
    keeps_drawing
    ended && fail key "zarnline ended by itself while drawing"
    press_a_key
    if ! wait_for 50 test -s "$work/status"; then
        fail key "a key did not end it (zarnline: $(program_state))"
        # Where the key went astray, a click (which the program ignores) gives the window
        # the focus, and another key tells whether the program reads keys at all.
        xdotool mousemove --window "$window" 100 100 click 1 key q
        wait_for 50 test -s "$work/status" && echo "a second key, after a click, ended it"
    fi
    if ! ended; then
        board="not run"
        row $(cat "$work/size")
        finish
    fi
    [ "$(cat "$work/status")" = 0 ] || fail status "exit status $(cat "$work/status")"
fi
cmp -s "$work/before" "$work/after" || fail modes "stty -g differs after zarnline"
cmp -s "$work/titles.before" "$work/titles.after" ||
    fail title "a title changed: $(diff "$work/titles.before" "$work/titles.after" | grep '^>')"
wait_for 100 test -s "$work/pairdeal.status" || fail pairdeal "pairDeal did not end"
cmp -s "$work/pairdeal.before" "$work/pairdeal.after" || fail modes "stty -g differs after pairDeal"
# The board as the terminal shows it, once it stands still, to look at (ZARN_E2E_KEEP).
board_still() {
    shot board && cmp -s "$work/board.ppm" "$work/next.ppm" && return 0
    mv "$work/board.ppm" "$work/next.ppm"
    return 1
}
wait_for 50 board_still

# pairDeal: its file, and whether the terminal had room for the whole board (its cards take
# columns 5 to 63 and rows 2 to 21 of the 80 x 25 text screen, with the prompt on row 22) or the
# user was told that it did not fit: a cut board without a word fails.
set -- $(cat "$work/size")
board="$(cat "$work/pairdeal.status" 2>/dev/null)"
if [ "$board" != 0 ] || [ "$(wc -l <"$work/pairDeal.dat" 2>/dev/null)" != 40 ]; then
    fail pairdeal "pairDeal ended with '$board'"
    board="failed"
elif [ "$1" -ge 22 ] && [ "$2" -ge 64 ]; then
    board="board whole"
elif grep -q 'Terminal too small' "$work/pairdeal.typescript"; then
    board="told the board did not fit"
else
    fail pairdeal "pairDeal's board was cut at $2 x $1 without a word"
    board="board cut, not told"
fi
row "$@"
finish
