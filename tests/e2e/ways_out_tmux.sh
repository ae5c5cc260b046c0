#!/bin/sh
# Every way out under faults, as a user meets them in a real terminal (tmux): signals at a
# prompt, during a pause and while zarnline draws; a file-size limit; a FIFO in place of the
# layout file; a long paste; a full standard output. Each must leave the terminal's modes as
# they were (and the cursor shown, the main screen back), end as the fault says, and a parent
# must see a signal that ended the program.
# Usage: ways_out_tmux.sh PATH_TO_PAIRDEAL PATH_TO_ZARNLINE [PART...], each PART one of the
# `part` names below (all of them when none is given). Exit 77 (skipped) without tmux, perl or
# prlimit.
set -u
pairdeal=${1:?usage: ways_out_tmux.sh PATH_TO_PAIRDEAL PATH_TO_ZARNLINE}
zarnline=${2:?usage: ways_out_tmux.sh PATH_TO_PAIRDEAL PATH_TO_ZARNLINE}
case $pairdeal in /*) ;; *) pairdeal=$(pwd)/$pairdeal ;; esac
case $zarnline in /*) ;; *) zarnline=$(pwd)/$zarnline ;; esac
for tool in perl prlimit; do
    command -v $tool >/dev/null 2>&1 || { echo "$tool not found: skipped"; exit 77; }
done
. "$(dirname "$0")/tmux_harness.sh"
shift 2
parts="$*"
runner=$(cd "$(dirname "$0")" && pwd)/how_it_ended.pl
unset DISPLAY WAYLAND_DISPLAY
export LANG=C.UTF-8
rule=$(printf '\342\224\200')

# start NAME COMMAND...: runs COMMAND in a new 80 x 25 tmux session in the folder $work/NAME.
# "before" and "after" get the modes, "pid" the program's process id, "status" how it ended;
# then the shell commands in $then run.
start() {
    name=$1
    shift
    dir="$work/$name"
    mkdir -p "$dir"
    cat >"$dir/run.sh" <<SCRIPT
trap true INT QUIT
ulimit -c 0
cd "$dir"
stty -g >before
perl "$runner" $*
stty -g >after
${then:-}
exec sleep 600
SCRIPT
    tmux -L "$socket" -f /dev/null new-session -d -s "$name" -x 80 -y 25 "sh $dir/run.sh"
}

screen() {
    tmux -L "$socket" capture-pane -p -t "$1"
}

# wait_for NAME PATTERN: until the pane shows PATTERN (extended regex), 15 s at most (a busy
# machine can take long to start a program).
wait_for() {
    tries=0
    until screen "$1" | grep -Eq "$2"; do
        sleep 0.1
        tries=$((tries + 1))
        [ $tries -lt 150 ] || return 1
    done
}

keys() {
    tmux -L "$socket" send-keys -t "$@"
}

# finished NAME STATUS [TENTHS]: the program ended as STATUS says, within TENTHS tenths of a
# second (5 s unless given), with the terminal as it was found.
finished() {
    if ! ended "$work/$1/after" "${3:-50}"; then
        fail "$1" "did not end"
        return 1
    fi
    status=$(cat "$work/$1/status")
    [ "$status" = "$2" ] || fail "$1" "ended with $status, not $2"
    cmp -s "$work/$1/before" "$work/$1/after" || fail "$1" "terminal modes not restored"
    [ "$(tmux -L "$socket" display-message -p -t "$1" '#{cursor_flag},#{alternate_on}')" = 1,0 ] ||
        fail "$1" "cursor hidden or still on the alternate screen"
}

stop() {
    tmux -L "$socket" kill-session -t "$1" >/dev/null 2>&1
}

# pairDeal, held at the open of a FIFO named pairDeal.dat until a reader comes.
start_at_fifo() {
    mkdir -p "$work/$1"
    mkfifo "$work/$1/pairDeal.dat"
    start "$1" "$pairdeal"
    wait_for "$1" 'pairDeal 93.0722' || fail "$1" "no title screen"
}

# Ctrl+\ at the prompt after a read-only layout file; the rule on row 9 stands past the prompt.
if part prompt; then
    mkdir -p "$work/quit_at_prompt"
    printf 'old\r\n' >"$work/quit_at_prompt/pairDeal.dat"
    chmod 0444 "$work/quit_at_prompt/pairDeal.dat"
    start quit_at_prompt "$pairdeal"
    wait_for quit_at_prompt 'Hit any key' || fail quit_at_prompt "no prompt"
    row9=$(screen quit_at_prompt | sed -n 9p)
    expected="Hit any key to return to system$(printf "%49s" "" | sed "s/ /$rule/g")"
    [ "$row9" = "$expected" ] || fail quit_at_prompt "row 9 is '$row9'"
    screen quit_at_prompt | sed -n 8p | grep -q '^Path/File access error in open_output_file' ||
        fail quit_at_prompt "no report on row 8"
    keys quit_at_prompt 'C-\'
    finished quit_at_prompt "signal 3"
    stop quit_at_prompt
fi

# A FIFO named pairDeal.dat and Ctrl+C: the break, not a file error.
if part prompt; then
    start_at_fifo break_at_open
    keys break_at_open C-c
    wait_for break_at_open '^\*Break\*' || fail break_at_open "no break report"
    screen break_at_open | grep -q 'Path/File' && fail break_at_open "a file error was reported"
    keys break_at_open x
    finished break_at_open "signal 2"
    stop break_at_open
fi

# Ctrl+S holds the run before its next step; Ctrl+\ or SIGTERM then ends it at once.
if part held; then
    for ending in quit term; do
        name=held_then_$ending
        start_at_fifo $name
        keys $name C-s
        cat "$work/$name/pairDeal.dat" >"$work/$name/layout" &
        reader=$!
        # Held: after the open nothing is listed, and the layout file is not closed. Being held is
        # a thing that does not happen, so it is seen over a while, not awaited.
        sleep 0.5
        kill -0 $reader 2>/dev/null || fail $name "not held by Ctrl+S"
        screen $name | sed -n 7p | grep -q '[0-9]' && fail $name "values listed while held"
        if [ $ending = quit ]; then
            keys $name 'C-\'
            finished $name "signal 3"
        else
            kill -TERM "$(cat "$work/$name/pid")"
            finished $name "signal 15" 10
        fi
        kill $reader 2>/dev/null
        stop $name
    done
fi

# A 100-byte file-size limit, its signal ignored by the parent or at its default: "Disk full",
# status 1, only whole lines in the file.
if part file_size_limit; then
    for xfsz in ignored default; do
        name=limit_$xfsz
        if [ $xfsz = ignored ]; then
            start $name perl -e "'\$SIG{XFSZ} = \"IGNORE\"; exec @ARGV'" prlimit --fsize=100 "$pairdeal"
        else
            start $name prlimit --fsize=100 "$pairdeal"
        fi
        wait_for $name 'Hit any key' || fail $name "no prompt"
        screen $name | grep -q '^Disk full in close_all_files' || fail $name "no \"Disk full\""
        keys $name x
        finished $name "exit 1"
        layout="$work/$name/pairDeal.dat"
        size=$(wc -c <"$layout")
        [ "$size" -le 100 ] && [ "$size" -gt 0 ] || fail $name "layout file of $size bytes"
        [ "$(tail -c 2 "$layout" | od -An -c | tr -d ' ')" = '\r\n' ] || fail $name "a partial line"
        stop $name
    done
fi

# Signals sent to zarnline drawing in the terminal.
if part zarnline_signals; then
    for signal in QUIT:3 PIPE:13 ABRT:6 SEGV:11; do
        name=zarnline_${signal%:*}
        start $name "$zarnline"
        wait_for $name 'The Zarn Board System' || fail $name "no picture"
        kill -"${signal%:*}" "$(cat "$work/$name/pid")"
        finished $name "signal ${signal#*:}"
        screen $name | grep -q 'The Zarn Board System' && fail $name "the picture stayed on the screen"
        stop $name
    done
fi

# A long paste into zarnline: its first key ends it, and whoever reads the terminal next (the
# shell) finds none of the rest, within half a second.
if part paste; then
    then='stty -icanon min 0 time 5; cat >left; stty "$(cat before)"; echo >read'
    start paste "$zarnline"
    then=
    wait_for paste 'The Zarn Board System' || fail paste "no picture"
    line="touch $work/paste/ran # a line of pasted text that must not reach the shell"
    i=0
    text=""
    while [ $i -lt 100 ]; do
        text="$text$line
    "
        i=$((i + 1))
    done
    tmux -L "$socket" set-buffer -b paste "$text"
    tmux -L "$socket" paste-buffer -b paste -t paste
    finished paste "exit 0"
    ended "$work/paste/read" 50 || fail paste "the terminal was not read after the end"
    [ -s "$work/paste/left" ] && fail paste "$(wc -c <"$work/paste/left") pasted bytes left for the shell"
    stop paste
fi

# Nothing for zarnline to draw on (input not a terminal): the report alone, the screen kept.
if part no_screen; then
    if ! ls /dev/dri/card* >/dev/null 2>&1; then
        start no_screen sh -c "'echo kept on screen; exec \"\$0\" </dev/null'" "$zarnline"
        finished no_screen "exit 1"
        screen no_screen | grep -q '^kept on screen$' || fail no_screen "the screen was cleared"
        screen no_screen | grep -q '^Illegal function call in open_graphics_screen$' ||
            fail no_screen "no report"
        stop no_screen
    fi
fi

# A standard output that cannot be written: status 1 and the reason on standard error.
if part full_output; then
    dir="$work/full"
    mkdir -p "$dir"
    (cd "$dir" && "$pairdeal" </dev/null >/dev/full 2>err)
    status=$?
    [ $status = 1 ] || fail full "status $status, not 1"
    grep -q 'No space left on device' "$dir/err" || fail full "no reason on standard error"
    (cd "$dir" && { perl -e '$SIG{PIPE} = "IGNORE"; exec @ARGV' "$pairdeal" </dev/null 2>err; echo $? >status; } | true)
    [ "$(cat "$dir/status")" = 1 ] || fail closed_pipe "status $(cat "$dir/status"), not 1"
    grep -q 'Broken pipe' "$dir/err" || fail closed_pipe "no reason on standard error"
fi

if [ $failures -ne 0 ]; then
    echo "$failures check(s) failed"
    exit 1
fi
echo "every way out${parts:+ of $parts}"
