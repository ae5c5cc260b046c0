#!/bin/sh
# The bytes both programs write for terminals with few colours or characters, recorded from a
# tmux pane: NO_COLOR (no colour codes at all; pairDeal's cards in reverse video), the Linux
# console (16 colours only), the C locale (ASCII only), tmux as reached over ssh (no string
# questions) and code page 437 (its own bytes, half blocks for zarnline).
# Usage: terminal_kinds_tmux.sh PATH_TO_ZARNLINE PATH_TO_PAIRDEAL [KIND...], each KIND one of
# the `part` names below (all of them when none is given). Exit 77 without tmux or localedef.
set -u
zarnline=${1:?usage: terminal_kinds_tmux.sh ZARNLINE PAIRDEAL}
pairdeal=$2
. "$(dirname "$0")/tmux_harness.sh"
shift 2
parts="$*"
command -v localedef >/dev/null 2>&1 || { echo "localedef not found: skipped"; exit 77; }
unset DISPLAY WAYLAND_DISPLAY NO_COLOR COLORTERM

wait_file() { ended "$1" "$2"; }

# record NAME PROGRAM ENVIRONMENT...: runs PROGRAM in a pane with ENVIRONMENT, every byte it
# writes kept in $work/NAME/bytes; zarnline is ended by a key once it has drawn.
record() {
    name=$1
    program=$2
    shift 2
    dir="$work/$name"
    mkdir -p "$dir"
    cat >"$dir/run.sh" <<SCRIPT
cd "$dir"
# Held until pipe-pane records, for 5 s at most rather than for ever.
tries=0
while [ ! -e go ] && [ \$tries -lt 100 ]; do sleep 0.05; tries=\$((tries + 1)); done
env $* "$program"
echo \$? >status
exec sleep 600
SCRIPT
    tmux -L "$socket" -f /dev/null new-session -d -s "$name" -x 80 -y 25 "sh $dir/run.sh"
    tmux -L "$socket" pipe-pane -o -t "$name" "cat >>$dir/bytes"
    touch "$dir/go"
    if [ "$program" = "$zarnline" ]; then
        # Once three pictures are out (it asks for the terminal's status after each one): the
        # first may come before anything is drawn.
        tries=0
        until [ "$(LC_ALL=C grep -ao "$esc\[5n" "$dir/bytes" 2>/dev/null | wc -l)" -ge 3 ] ||
            [ $tries -ge 100 ]; do
            sleep 0.1
            tries=$((tries + 1))
        done
        tmux -L "$socket" send-keys -t "$name" q
    fi
    wait_file "$dir/status" 100 || fail "$name" "it did not end"
    [ "$(cat "$dir/status" 2>/dev/null)" = 0 ] || fail "$name" "exit status $(cat "$dir/status")"
    tmux -L "$socket" kill-session -t "$name" >/dev/null 2>&1
}

has() { LC_ALL=C grep -qaE "$2" "$work/$1/bytes"; }
has_bytes() { LC_ALL=C grep -qaP "$2" "$work/$1/bytes"; }
esc=$(printf '\033')
colour_code="$esc\\[([0-9]+;)*(3[0-8]|4[0-8]|9[0-7]|10[0-7])[;m]"

if part no_color; then
    record zarnline_no_color "$zarnline" NO_COLOR=1 LANG=C.UTF-8 TERM=tmux-256color
    has zarnline_no_color "$colour_code" && fail zarnline_no_color "colour codes written"
    has_bytes zarnline_no_color '\xE2[\xA0-\xA3]' || fail zarnline_no_color "no braille drawn"
fi

if part pairdeal_no_color; then
    record pairdeal_no_color "$pairdeal" NO_COLOR=1 LANG=C.UTF-8 TERM=tmux-256color
    has pairdeal_no_color "$colour_code" && fail pairdeal_no_color "colour codes written"
    has pairdeal_no_color "$esc\\[7m" || fail pairdeal_no_color "cards not in reverse video"
    has pairdeal_no_color " 40 " || fail pairdeal_no_color "no number 40"
fi

if part linux; then
    record zarnline_linux "$zarnline" LANG=C.UTF-8 TERM=linux
    has zarnline_linux "$esc\\[([0-9]+;)*[34]8;" && fail zarnline_linux "more than 16 colours used"
    has zarnline_linux "$esc\\[([0-9]+;)*(3[0-7]|9[0-7])[;m]" || fail zarnline_linux "no basic colours"
fi

if part c_locale; then
    record zarnline_c "$zarnline" LC_ALL=C TERM=tmux-256color
    has_bytes zarnline_c '[\x80-\xFF]' && fail zarnline_c "bytes beyond ASCII"
fi

if part over_ssh; then
    # As from inside tmux over ssh: TERM names xterm, TMUX is not passed on. tmux says what it
    # is, and gets no string it would take as the pane's title.
    record zarnline_over_ssh "$zarnline" -u TMUX LANG=C.UTF-8 TERM=xterm-256color
    has zarnline_over_ssh "$esc\[>q" || fail zarnline_over_ssh "not asked what it is"
    has zarnline_over_ssh "${esc}_" && fail zarnline_over_ssh "an ESC _ string sent to tmux"
    has_bytes zarnline_over_ssh '\xE2[\xA0-\xA3]' || fail zarnline_over_ssh "no braille drawn"
fi

if part cp437; then
    localedef -f IBM437 -i en_US "$work/en_US.IBM437" >/dev/null 2>&1 ||
        { echo "no code page 437 locale could be made: skipped"; exit 77; }
    record zarnline_cp437 "$zarnline" LOCPATH="$work" LC_ALL=en_US.IBM437 TERM=tmux-256color
    has_bytes zarnline_cp437 '[\xDC\xDF]' || fail zarnline_cp437 "no code page 437 half blocks"
    has_bytes zarnline_cp437 '\xE2[\x80-\xBF]' && fail zarnline_cp437 "UTF-8 written"
fi

exit $failures
