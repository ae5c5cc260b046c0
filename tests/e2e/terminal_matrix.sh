#!/bin/sh
# zarnline, then pairDeal, in a terminal emulator as it comes out of its Debian package, on its
# default settings, run as over ssh (no display named for the programs), each terminal under an
# X server of its own (the Wayland ones under weston nested in it). zarnline keeps drawing
# until a key (three screenshots a few seconds apart, each different from the last); where it
# draws pixels, the screen shows what it sent; a key typed into the window ends it with status 0
# within a few seconds; the main screen is as it was before, with nothing of the picture left;
# the terminal's modes (`stty -g` and the DEC private modes it reports) and every title are
# unchanged. pairDeal then deals in the same terminal: its board whole where it fits and told
# where not, its blocks solid.
# Prints the row of what the terminal got, measured from the bytes the programs wrote, and a
# line of figures (updates a second while drawing, the key's time to the end):
#   | TERMINAL | TERM | size | what zarnline drew | pairDeal's board |
#   figures: TERMINAL UPDATES_A_SECOND KEY_MS PACING
# Where ZARN_E2E_KEEP names a folder, the screenshots and recordings are kept there.
# Usage: terminal_matrix.sh [--strict] TERMINAL DISPLAY_NUMBER ZARNLINE PAIRDEAL TERMINAL_PICTURE
#   --strict: the known faults below fail the test too
#   TERMINAL: one of the names in `launch` below; tmux-HOST, screen-HOST and tmux-ssh-HOST run
#   the multiplexer in the terminal HOST (tmux-ssh as reached over ssh: TERM=xterm-256color, no
#   TMUX, a pseudo-terminal relay between).
set -u
# Nothing of the caller's desktop: the environment is built here.
if [ -z "${ZARN_MATRIX_OWN_ENV:-}" ]; then
    exec env -i PATH="$PATH" ZARN_MATRIX_OWN_ENV=1 ZARN_E2E_KEEP="${ZARN_E2E_KEEP:-}" \
        sh "$0" "$@"
fi
strict=""
[ "${1:-}" = --strict ] && strict=yes && shift
terminal=${1:?usage: terminal_matrix.sh TERMINAL DISPLAY ZARNLINE PAIRDEAL TERMINAL_PICTURE}
display=$2
zarnline=$(realpath "$3")
pairdeal=$(realpath "$4")
picture=$(realpath "$5")
e2e_dir=$(dirname "$0")
. "$e2e_dir/window_harness.sh"
needs import compare convert xdotool xwininfo script python3 dbus-daemon

# Faults of the programs known today, each to be taken off once mended: "TERMINAL CHECK: the
# fault". A check listed here still runs and is reported, as KNOWN, without failing the test;
# one that passes says so. --strict counts them all.
known_faults='
'
# Checks that cannot be made in a terminal, whatever the programs do: "TERMINAL CHECK: why".
not_checkable='
cool-retro-term main-screen: its picture of a cathode-ray tube flickers and glows, never still
cool-retro-term picture-left: its picture of a cathode-ray tube flickers and glows, never still
cool-retro-term solid: its picture of a cathode-ray tube draws scan lines across every cell
screen-xterm main-screen: without altscreen, the lines under a full-screen program are gone for any program
screen-xfce4-terminal main-screen: without altscreen, the lines under a full-screen program are gone for any program
qmlkonsole main-screen: after an erase of the display (as `clear` sends) it shows stale lines until later output, so the main screen before cannot be photographed as it stands
gnustep-terminal main-screen: it is a Linux console (TERM=linux), which has no alternate screen: the lines under a full-screen program are gone for any program
'
entry() { printf '%s\n' "$1" | grep "^$terminal $2: " | sed "s/^$terminal $2: //"; }
known() { entry "$known_faults" "$1"; }
checkable() {
    why=$(entry "$not_checkable" "$1")
    [ -z "$why" ] && return 0
    case " $told " in *" $1 "*) ;; *) echo "NOT CHECKED ($1): $why" && told="$told $1" ;; esac
    return 1
}
told=""
flunked=""
# flunk CHECK MESSAGE: a failed check, unless it is a known fault of this terminal.
flunk() {
    flunked="$flunked $1"
    why=$(known "$1")
    if [ -n "$why" ] && [ -z "$strict" ]; then
        echo "KNOWN ($1): $2 [$why]"
    else
        fail "$1" "$2"
    fi
}
# Known faults that did not show this time.
report_mended() {
    printf '%s\n' "$known_faults" | sed -n "s/^$terminal \([a-z-]*\): .*/\1/p" |
        while read -r check; do
            case " $flunked " in *" $check "*) ;; *) echo "NOW PASSES ($check): off the known list" ;; esac
        done
}

# A user's session as a desktop starts it: a locale, a home without settings files, the user's
# shell as logging in sets it (QMLKonsole starts nothing without it), a session bus of its own
# (no accessibility bus beside it), a runtime folder.
export LANG=C.UTF-8 HOME="$work/home" XDG_RUNTIME_DIR="$work/run" NO_AT_BRIDGE=1
SHELL=$(getent passwd "$(id -u)" | cut -d : -f 7)
export SHELL="${SHELL:-/bin/sh}"
mkdir -p "$HOME" && mkdir -m 700 "$XDG_RUNTIME_DIR"
host=$terminal
inner=""
case $terminal in
tmux-ssh-*) host=${terminal#tmux-ssh-} inner=tmux-ssh ;;
tmux-*) host=${terminal#tmux-} inner=tmux ;;
screen-*) host=${terminal#screen-} inner=screen ;;
esac
[ -z "$inner" ] || needs "${inner%-ssh}"
case $host in
xterm-vt340 | uxterm) needs xterm ;;
urxvt | st | pterm | zutty | alacritty | kitty | konsole | qterminal | tilda | \
    xfce4-terminal | mate-terminal | lxterminal | sakura | terminator | tilix | guake | Eterm | \
    deepin-terminal | cool-retro-term | xterm | mlterm | gnome-terminal | termit | yakuake | \
    qmlkonsole | lomiri-terminal-app) needs "$host" ;;
gnustep-terminal) needs Terminal ;;
foot | kgx | terminology) needs "$host" weston ;;
*) echo "no such terminal: $host"; exit 2 ;;
esac
start_xvfb "$display" 1024x768
dbus-daemon --session --nofork --address="unix:path=$work/bus" >"$work/bus.log" 2>&1 &
started $!
export DBUS_SESSION_BUS_ADDRESS="unix:path=$work/bus"
wait_for 50 test -S "$work/bus" || { echo "no session bus"; exit 1; }

# What runs in the terminal: each program under script, which records what it wrote (and what
# zarnline read), on script's pseudo-terminal, set up with the terminal's own modes. zarnline
# runs once the test has photographed the main screen, and the terminal's state is read again
# once the test has photographed it after.
session="emu-$display-$$"
# until FILE: waits for the test to make FILE (or gives up after 30 s, the test long failed).
cat >"$work/until.sh" <<EOF
tenths=300
while [ ! -e "\$1" ] && [ \$tenths -gt 0 ]; do sleep 0.1; tenths=\$((tenths - 1)); done
EOF
# A terminal may give its pseudo-terminal a size only once its window is laid out (QMLKonsole):
# the main screen is written once it has one.
cat >"$work/zarnline.sh" <<EOF
tenths=300
while [ "\$(stty size)" = "0 0" ] && [ \$tenths -gt 0 ]; do sleep 0.1; tenths=\$((tenths - 1)); done
stty -g >$work/before
$picture modes >$work/modes.before
printf '\033[H\033[2J'
printf '%s\n' "The main screen, as it stood before zarnline ran." "Its lines stay as they are." \
    "user@host:~\$ zarnline"
touch $work/ready
sh $work/until.sh $work/go
sh -c 'echo \$\$ >$work/pid; exec $zarnline'
status=\$?
date +%s%3N >$work/ended.time
touch $work/ended
sh $work/until.sh $work/photographed
stty -g >$work/after
stty size >$work/size
$picture winsize >$work/winsize
$picture modes >$work/modes.after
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
[ "$inner" = tmux-ssh ] && { unset TMUX; export TERM=xterm-256color; }
echo "\$TERM" >$work/term
script -qf -I $work/typescript.in -O $work/typescript -c 'sh $work/zarnline.sh'
script -qfc 'sh $work/pairdeal.sh' $work/pairdeal.typescript
read line
EOF
# tmux-ssh: the program reached as over ssh from inside tmux, where sshd would give it a
# pseudo-terminal of its own (script's here, the relay) and pass on TERM but not TMUX.
case $inner in
tmux | tmux-ssh) run_inside="tmux -L $session -f /dev/null new-session -s $session sh $work/shell.sh" ;;
screen)
    export SCREENDIR="$work/screens"
    mkdir -m 700 "$SCREENDIR"
    run_inside="screen -S $session sh $work/shell.sh"
    ;;
*) run_inside="sh $work/shell.sh" ;;
esac

# start_weston: a Wayland compositor of its own, its X11 backend a window in the X server.
start_weston() {
    export WAYLAND_DISPLAY="emu-$display"
    weston --backend=x11-backend.so --use-pixman --socket="$WAYLAND_DISPLAY" --width=1024 \
        --height=768 --shell=kiosk-shell.so --idle-time=0 --no-config >"$work/weston.log" 2>&1 &
    started $!
    wait_for 100 test -S "$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY" ||
        { echo "weston did not start"; cat "$work/weston.log"; exit 1; }
}
# launch COMMAND...: the terminal started in the background, its own complaints about
# sequences it does not know in a log rather than the test's output. Each is started as a
# process of its own rather than as a window of one already running, and the GPU-drawn ones
# on the software renderer that a machine without a GPU has.
launch() {
    "$@" >>"$work/terminal.log" 2>&1 &
    started $!
}
gl="env LIBGL_ALWAYS_SOFTWARE=1"
# shellcheck disable=SC2086 # the command is words without spaces
case $host in
xterm | uxterm | urxvt | st | mlterm | pterm | Eterm) launch "$host" -e $run_inside ;;
xterm-vt340)
    launch xterm -ti vt340 -xrm 'XTerm*numColorRegisters: 256' \
        -xrm 'XTerm*decTerminalID: vt340' -e $run_inside
    ;;
konsole) launch konsole --separate -e $run_inside ;;
deepin-terminal) launch deepin-terminal -e $run_inside ;;
zutty | alacritty | cool-retro-term) launch $gl "$host" -e $run_inside ;;
kitty) launch $gl kitty $run_inside ;;
gnome-terminal) launch gnome-terminal --wait -- $run_inside ;;
xfce4-terminal) launch xfce4-terminal --disable-server -x $run_inside ;;
mate-terminal) launch mate-terminal --disable-factory -x $run_inside ;;
terminator) launch terminator -u -x $run_inside ;;
lxterminal) launch lxterminal --no-remote -e "$run_inside" ;;
sakura) launch sakura -x "$run_inside" ;;
tilix | qterminal) launch "$host" -e "$run_inside" ;;
guake) launch guake --show -e "$run_inside" ;;
tilda) launch tilda -c "$run_inside" ;;
termit) launch termit -e "$run_inside" ;;
qmlkonsole) launch qmlkonsole -e "$run_inside" ;;
# These open on a shell of their own and take no command: it is typed into them.
yakuake) launch yakuake ;;
gnustep-terminal) launch Terminal ;;
lomiri-terminal-app) launch lomiri-terminal-app ;;
# Wayland terminals (GNOME's console draws nothing under Xvfb alone, nor does terminology).
foot) start_weston && launch foot $run_inside ;;
kgx) start_weston && launch kgx -e "$run_inside" ;;
terminology) start_weston && launch env -u DISPLAY terminology -e $run_inside ;;
esac
# tmux's server outlives the terminal it was started in, and GNU screen detaches when its
# terminal goes: both are ended first.
cleanup_more() {
    case $inner in
    tmux*) tmux -L "$session" kill-server 2>/dev/null ;;
    screen) screen -S "$session" -X quit >/dev/null 2>&1 ;;
    esac
    for pid in $started_pids; do kill "$pid" 2>/dev/null; done
    for pid in $started_pids; do wait "$pid" 2>/dev/null; done
}

milliseconds() { date +%s%3N; }
shot() { import -window root -depth 8 "ppm:$work/$1.ppm" 2>/dev/null; }
colours_in() { convert "$work/$1.ppm" -format %k info: 2>/dev/null || echo 0; }
# pixels_apart A B: how many pixels shots A and B differ in.
pixels_apart() {
    compare -metric AE "$work/$1.ppm" "$work/$2.ppm" null: 2>&1 | awk '{ printf "%d", $1 }'
}
# differs A B: whether shots A and B differ in more than 2000 pixels, more than a blinking
# cursor or a status line's clock.
differs() { [ "$(pixels_apart "$1" "$2")" -gt 2000 ]; }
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
# still NAME: a shot as NAME once the screen stands still: two shots a second apart that differ
# in no more than a blinking cursor (a terminal just started or resized may show its size for
# a moment).
still() {
    shot "$1" || return 1
    taken=$(milliseconds)
    if [ -e "$work/$1.last.ppm" ] && [ "$(pixels_apart "$1" "$1.last")" -le 600 ]; then
        [ "$taken" -ge $(($(cat "$work/$1.last.time") + 1000)) ]
        return
    fi
    mv "$work/$1.ppm" "$work/$1.last.ppm"
    echo "$taken" >"$work/$1.last.time"
    return 1
}
# The window a person would type into: the largest one shown, or weston's for a Wayland one.
terminal_window() {
    if [ -n "${WAYLAND_DISPLAY:-}" ]; then
        xwininfo -root -children | awk '/"Weston Compositor/ { print $1 }'
        return
    fi
    for id in $(xdotool search --onlyvisible --name . 2>/dev/null); do
        # A window can go between the search and the question.
        geometry=$(xdotool getwindowgeometry --shell "$id" 2>/dev/null) || continue
        eval "$geometry"
        echo "$((WIDTH * HEIGHT)) $id"
    done | sort -n | tail -n 1 | cut -d ' ' -f 2
}
# The terminal's window given the focus, as a person's click would, before its screen is
# photographed (a window shows the focus in its cursor and its tabs).
focus() {
    window=$(terminal_window)
    case $host in
    foot | kgx | terminology | deepin-terminal | lomiri-terminal-app)
        # weston gives its client the keyboard on a click into its window, and so does a
        # terminal that draws its own title bar or Lomiri's (the X focus alone does not reach
        # its Qt Quick view); the pointer then goes to the corner, out of
        # the text (weston draws it into its picture).
        eval "$(xdotool getwindowgeometry --shell "$window" 2>/dev/null)"
        xdotool mousemove --window "$window" 100 100 click 1 \
            mousemove --window "$window" 1 $((${HEIGHT:-2} - 2))
        ;;
    *) xdotool windowfocus --sync "$window" 2>/dev/null ;;
    esac
}
# titles: tmux's pane title, and the names of the X windows (GNU screen sends its hard status
# line there, terminals the title a program sets).
titles() {
    case $inner in tmux*) tmux -L "$session" display -p -t "$session" 'pane #{pane_title}' ;; esac
    for id in $(xdotool search --onlyvisible --name . 2>/dev/null); do
        echo "$id $(xdotool getwindowname "$id")"
    done | sort
}
# changed_titles: the titles of windows there before and after that changed (a window that
# went, such as a notification that closed itself, changed no title), and any new ones.
changed_titles() {
    awk 'NR == FNR { before[$1] = $0; next } before[$1] != $0 { print }' \
        "$work/titles.before" "$work/titles.after"
}
# Where ZARN_E2E_KEEP names a folder, the shots and the recordings are kept there to look at.
finish() {
    report_mended
    [ -n "${ZARN_E2E_KEEP:-}" ] && mkdir -p "$ZARN_E2E_KEEP" &&
        for file in "$work"/*.ppm "$work"/*typescript* "$work"/*before "$work"/*after \
            "$work"/terminal.log; do
            [ -e "$file" ] || continue
            case $file in
            *.ppm) convert "$file" "$ZARN_E2E_KEEP/$terminal-$(basename "$file" .ppm).png" ;;
            *) cp "$file" "$ZARN_E2E_KEEP/$terminal-$(basename "$file")" ;;
            esac
        done
    exit $failures
}
# row: the line of the table of what each terminal got.
row() { echo "| $terminal | $(cat "$work/term") | $2 × $1 | $drawn | $board |"; }
# frames: how many pictures zarnline has begun so far (each in a synchronized update).
frames() {
    python3 -c 'import sys; print(open(sys.argv[1], "rb").read().count(b"\x1b[?2026h"))' \
        "$work/typescript" 2>/dev/null || echo 0
}

# What a person does at a terminal's first start before it can be used: terminology asks for
# the size of its text first (its "Done" has the keyboard); yakuake, GNUstep's Terminal and
# Lomiri's are given the command as typed.
first_start() {
    case $host in
    terminology)
        wait_for 300 still dialog || return
        focus
        xdotool key Return
        ;;
    yakuake | gnustep-terminal | lomiri-terminal-app)
        wait_for 300 still shell || return
        focus
        xdotool type --delay 20 "$run_inside"
        xdotool key Return
        ;;
    esac
}
# titles_still: whether the titles stood still for a second and a half: a terminal that names
# its window after the program in its shell renames it a while after the typed command started.
titles_still() {
    titles >"$work/titles.now"
    now=$(milliseconds)
    if cmp -s "$work/titles.now" "$work/titles.last"; then
        [ "$now" -ge $(($(cat "$work/titles.last.time") + 1500)) ]
        return
    fi
    mv "$work/titles.now" "$work/titles.last"
    echo "$now" >"$work/titles.last.time"
    return 1
}
first_start
wait_for 300 test -s "$work/term" || { fail start "the terminal ran nothing"; finish; }
wait_for 300 test -e "$work/ready" || { fail start "zarnline's shell did not get going"; finish; }
case $host in yakuake | gnustep-terminal | lomiri-terminal-app) wait_for 100 titles_still ;; esac
focus
if checkable picture-left; then
    wait_for 150 still main.before || flunk main-screen "the main screen did not stand still"
fi
titles >"$work/titles.before"
touch "$work/go"
ended() { [ -e "$work/ended" ]; }
written() { wc -c 2>/dev/null <"$work/typescript" || echo 0; }
drawing() { [ "$(written)" -gt 20000 ] || ended; }
wait_for 200 drawing || fail draw "zarnline wrote less than 20 kB"
drawn=$(python3 "$e2e_dir/what_was_drawn.py" "$work/typescript")
case $drawn in sixel* | kitty*) pixels=yes ;; *) pixels="" ;; esac
# Terminals that take pixels on their defaults get them (sixels or kitty's images).
case " xterm-vt340 mlterm kitty foot konsole " in
*" $terminal "*) [ -n "$pixels" ] || flunk draw "no pixels in what it wrote, but $drawn" ;;
esac

# keeps_drawing: three shots, each a few seconds after the last, each different from it; the
# updates a second between the first and the last.
keeps_drawing() {
    shot first && milliseconds >"$work/first.time"
    frames >"$work/first.frames"
    if changed_after first 2000; then
        mv "$work/next.ppm" "$work/second.ppm" && mv "$work/next.time" "$work/second.time"
        if changed_after second 2000; then
            mv "$work/next.ppm" "$work/third.ppm"
            rate=$(($(frames) - $(cat "$work/first.frames")))
            rate=$((rate * 1000 / ($(cat "$work/next.time") - $(cat "$work/first.time"))))
        else
            fail animate "the picture stood still after the first change"
        fi
    else
        fail animate "the screen did not change within 12 s"
    fi
    [ "$(colours_in first)" -ge 3 ] || fail picture "the screen shows fewer than 3 colours"
}
# Stopped between two pictures (in the middle of one, it has given the terminal nothing whole
# to show), the program lets the terminal catch up; then the screen is photographed, until two
# shots agree, and the picture it was sent is kept beside the shot for comparing.
settled() {
    now=$(written)
    [ "$now" = "${last:-}" ] && return 0
    last=$now
    return 1
}
photographed() {
    shot held || return 1
    cmp -s "$work/held.ppm" "$work/held.last.ppm" && return 0
    cp "$work/held.ppm" "$work/held.last.ppm"
    return 1
}
hold_still() {
    pid=$(cat "$work/pid")
    tries=1
    while :; do
        kill -STOP "$pid"
        last=""
        wait_for 50 settled
        "$picture" whole "$work/typescript" && break
        [ $tries -lt 20 ] || { fail picture "every stop fell inside a picture"; break; }
        tries=$((tries + 1))
        kill -CONT "$pid"
        size=$(written)
        wait_for 50 sh -c "[ \$(wc -c <'$work/typescript') -gt $size ]"
    done
    wait_for 50 photographed
    cp "$work/typescript" "$work/held.typescript"
    kill -CONT "$pid"
}
# A key typed into the terminal's window, as by a person (XTEST, to the window with the focus).
press_a_key() {
    focus
    milliseconds >"$work/key.time"
    xdotool key q
}
# The program, once it runs: state and what it waits in, to tell a lost key from one ignored.
program_state() { ps -o stat=,wchan= -p "$(cat "$work/pid")" 2>/dev/null | tr -s ' '; }

rate="?"
key_ms="?"
if ended; then
    fail key "zarnline ended by itself before a key, status $(cat "$work/status")"
    drawn="$drawn, then ended by itself"
else
    size=$(written)
    wait_for 100 sh -c "[ \$(wc -c <'$work/typescript') -gt $((size + 20000)) ]" ||
        fail animate "it did not go on drawing"
    keeps_drawing
    [ -n "$pixels" ] && hold_still
    ended && fail key "zarnline ended by itself while drawing"
    press_a_key
    # A key ends it at once; the bound leaves room for a loaded machine (the figure printed
    # below is the real time, which bench/terminal_pacing.sh measures in each terminal).
    if ! wait_for 50 ended; then
        fail key "a key did not end it within 5 s (zarnline: $(program_state))"
        shot key-lost
        # Where the key went astray, a click (which the program ignores) gives the window
        # the focus, and another key tells whether the program reads keys at all.
        xdotool mousemove --window "$window" 100 100 click 1 key q
        wait_for 50 ended && echo "a second key, after a click, ended it"
    fi
    ended && key_ms=$(($(cat "$work/ended.time") - $(cat "$work/key.time")))
fi
# drawn_on NAME: how many pixels of shot NAME are not its background (its commonest colour).
drawn_on() {
    convert "$work/$1.ppm" -format %c histogram:info:- 2>/dev/null |
        awk '{ count = $1 + 0; total += count; if (count > most) most = count }
            END { printf "%d", total - most }'
}
if ended && checkable picture-left; then
    wait_for 150 still main.after
    # Within the window, leaving out its right edge: a scroll bar that GTK 4 lays over the text
    # shows there for a while after the text changed.
    geometry=$(xdotool getwindowgeometry --shell "$(terminal_window)" 2>/dev/null) &&
        eval "$geometry" && for name in main.before main.after; do
            convert "$work/$name.ppm" -crop "$((WIDTH - 16))x$HEIGHT+$X+$Y" +repage -depth 8 \
                "ppm:$work/$name.cells.ppm"
        done
    # Nothing of the picture is left: no more is drawn on the screen than before, but for a
    # cursor's cell or two.
    [ "$(drawn_on main.after.cells)" -le $(($(drawn_on main.before.cells) + 1000)) ] ||
        flunk picture-left "$(drawn_on main.after.cells) pixels drawn on the main screen after, \
$(drawn_on main.before.cells) before"
    # And no line of the main screen went: the two shots differ in no more than that.
    if checkable main-screen; then
        apart=$(pixels_apart main.before.cells main.after.cells)
        [ "$apart" -le 1000 ] ||
            flunk main-screen "the main screen differs from before in $apart pixels"
    fi
fi
titles >"$work/titles.after"
touch "$work/photographed"
if ! wait_for 100 test -s "$work/status"; then
    fail end "zarnline's shell did not finish"
    board="not run"
    row 0 0
    finish
fi
[ "$(cat "$work/status")" = 0 ] || fail status "exit status $(cat "$work/status")"
cmp -s "$work/before" "$work/after" || flunk modes "stty -g differs after zarnline"
cmp -s "$work/modes.before" "$work/modes.after" ||
    flunk modes "DEC modes changed (mode value): $(diff "$work/modes.before" "$work/modes.after" |
        grep '^[<>]' | tr '\n' ' ')"
[ -z "$(changed_titles)" ] || flunk title "a title changed: $(changed_titles | tr '\n' ' ')"
if [ -n "$pixels" ] && [ -e "$work/held.typescript" ]; then
    # shellcheck disable=SC2046 # the four numbers of the size
    "$picture" compare "$work/held.typescript" "$work/held.ppm" $(cat "$work/winsize") ||
        flunk picture "the screen does not show the picture it was sent"
fi

wait_for 100 test -s "$work/pairdeal.status" || fail pairdeal "pairDeal did not end"
cmp -s "$work/pairdeal.before" "$work/pairdeal.after" ||
    flunk modes "stty -g differs after pairDeal"
# The board as the terminal shows it, once it stands still.
board_still() {
    shot board && cmp -s "$work/board.ppm" "$work/board.last.ppm" && return 0
    mv "$work/board.ppm" "$work/board.last.ppm"
    return 1
}
checkable solid && wait_for 50 board_still
# pairDeal: its file, and whether the terminal had room for the whole board (its cards take
# columns 5 to 63 and rows 2 to 21 of the 80 x 25 text screen, with the prompt on row 22) or the
# user was told that it did not fit: a cut board without a word fails. Its cards' blocks meet
# without seams.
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
# Only the board's rows are looked at, down to its last row of numbers (row 21 of the
# terminal's rows, each taken as the window's height over the rows, which errs on the side of
# less); a multiplexer's status line below is text. A terminal of fewer rows shows the board
# as lines in all of them: the whole window, and nothing below it (the edge of a window's frame
# on the screen's black would pass for a seam).
if checkable solid; then
    cp "$work/board.ppm" "$work/board.rows.ppm"
    board_rows=$(($1 < 21 ? $1 : 21))
    geometry=$(xdotool getwindowgeometry --shell "$(terminal_window)" 2>/dev/null) &&
        eval "$geometry" &&
        convert "$work/board.ppm" \
            -crop "${WIDTH}x$((HEIGHT - HEIGHT * ($1 - board_rows) / $1))+$X+$Y" \
            +repage -depth 8 "ppm:$work/board.rows.ppm"
    seams=$("$picture" solid "$work/board.rows.ppm") ||
        flunk solid "the board's blocks show seams: $seams"
fi

# How zarnline paced itself: by the answers to the question it asked after its frames (the
# status request or the cursor position), by their deadline where none came, or by the
# pictures' byte budget alone.
pacing=$(python3 - "$work/typescript" "$work/typescript.in" <<'EOF'
import re, sys
sent = open(sys.argv[1], "rb").read()
got = open(sys.argv[2], "rb").read()
questions = {
    "status": (sent.count(b"\x1b[5n"), got.count(b"\x1b[0n")),
    "position": (sent.count(b"\x1b[6n"), len(re.findall(rb"\x1b\[\d+;\d+R", got))),
}
name, (asked, answered) = max(questions.items(), key=lambda item: item[1][0])
if asked < 10:
    print("byte budget")
elif answered * 2 >= asked:
    print(f"{name} answers ({answered} of {asked})")
else:
    print(f"{name} deadline ({answered} of {asked} answered)")
EOF
)
row "$@"
echo "figures: $terminal $rate $key_ms $pacing"
finish
