#!/bin/sh
# pairDeal as a user runs it: in a real terminal (tmux) the screen must end on the board that
# the layout file's deal describes, with the terminal's modes as they were and status 0; in a
# terminal too small for it the board as lines and a notice; without UTF-8 the blocks as
# coloured blanks; with output to a file the board as plain text; with --hold (the desktop
# entry's) the board and a line saying where the file went until a key. A read-only layout
# file gives the report, a key ends it, status 1.
# Usage: pairdeal_tmux.sh PATH_TO_PAIRDEAL. Exit 77 (skipped) without tmux.
set -u
pairdeal=${1:?usage: pairdeal_tmux.sh PATH_TO_PAIRDEAL}
case $pairdeal in /*) ;; *) pairdeal=$(pwd)/$pairdeal ;; esac
. "$(dirname "$0")/tmux_harness.sh"

# write_run_script DIR LANG [OPTION]: what a pane runs: pairDeal in DIR under LANG, its status
# and the terminal's modes before and after written beside it; the pane then stays to be read.
write_run_script() {
    cat >"$1/run.sh" <<SCRIPT
cd "$1"
stty -g >before
LANG=$2 "$pairdeal" ${3:-}
echo \$? >status
stty -g >after
exec sleep 600
SCRIPT
}

# board LAYOUT_FILE ROWS COLUMNS BLOCK: the board that the deal in LAYOUT_FILE gives, cut to
# ROWS x COLUMNS, trailing blanks trimmed, the full block written as BLOCK.
board() {
    tr -d '\r' <"$1" | awk -v rows="$2" -v columns="$3" -v block="$4" '
    BEGIN {
        split("##### ##### ##### #####|..... ..... ..... .....|##### ..... ##### .....|" \
              "..... ##### ..... #####|.#.#. .#.#. .#.#. .#.#.|#.#.# #.#.# #.#.# #.#.#|" \
              ".###. ##### ##### .###.|#...# ..... ..... #...#|.#### #.### ###.# ####.|" \
              "####. ###.# #.### .####|##### #...# #...# #####|..... .###. .###. .....|" \
              "##.## ##.## ##.## ##.##|##### ..... ..... #####|##### ###.# #.### #####|" \
              "..... ...#. .#... .....|..... ##### ##### .....|..#.. ..#.. ..#.. ..#..|" \
              ".#.#. #.#.# .#.#. #.#.#|#.#.# .#.#. #.#.# .#.#.", pictures, "|")
        for (r = 1; r <= 25; r++) line[r] = sprintf("%80s", "")
    }
    function put(r, c, text) { line[r] = substr(line[r], 1, c - 1) text substr(line[r], c + length(text)) }
    {
        s = NR; v = $1 + 0; p = v <= 20 ? v : v - 20
        top = 2 + 5 * int((s - 1) / 10); left = 5 + 6 * ((s - 1) % 10)
        split(pictures[p], picture_rows, " ")
        for (i = 1; i <= 4; i++) {
            row = picture_rows[i]; gsub(/\./, " ", row)
            put(top + i - 1, left, row)
        }
        put(top + 4, left, " " s " ")
    }
    END {
        last = 0
        for (r = 1; r <= rows && r <= 25; r++) {
            text = substr(line[r], 1, columns); gsub(/#/, block, text); sub(/ +$/, "", text)
            out[r] = text; if (text != "") last = r
        }
        for (r = 1; r <= last; r++) print out[r]
    }'
}

# In tmux: run NAME ROWS COLUMNS LANG BLOCK. The board must be what the file says.
run() {
    name=$1
    rows=$2
    columns=$3
    lang=$4
    block=$5
    dir="$work/$name"
    mkdir -p "$dir"
    write_run_script "$dir" "$lang"
    tmux -L "$socket" -f /dev/null new-session -d -s "$name" -x "$columns" -y "$rows" "sh $dir/run.sh"
    if ! ended "$dir/after" 100; then
        fail "$name" "pairDeal did not end"
        return
    fi
    # Trailing empty rows dropped, as board() gives them; a blank on the blocks' bright yellow
    # counts as a block.
    tmux -L "$socket" capture-pane -e -p -t "$name" | perl "$(dirname "$0")/blocks_from_colours.pl" |
        awk '{ line[NR] = $0; if ($0 != "") last = NR }
        END { for (r = 1; r <= last; r++) print line[r] }' >"$dir/screen"
    board "$dir/pairDeal.dat" "$rows" "$columns" "$block" >"$dir/expected"
    status=$(cat "$dir/status")
    [ "$status" = 0 ] || fail "$name" "exit status $status, not 0"
    cmp -s "$dir/before" "$dir/after" || fail "$name" "terminal modes not restored"
    [ "$(wc -c <"$dir/pairDeal.dat")" -eq 231 ] || fail "$name" "layout file not 231 bytes"
    if ! cmp -s "$dir/expected" "$dir/screen"; then
        fail "$name" "the screen is not the dealt board"
        diff "$dir/expected" "$dir/screen"
    fi
    if [ "$name" = ascii ]; then
        tmux -L "$socket" capture-pane -e -p -t "$name" | grep -q "$(printf '\033')\[103m" ||
            fail "$name" "no block shown as a bright yellow cell"
    fi
    # The cursor waits below the board (row 22, column 1, counted from 0 by tmux).
    if [ "$rows" -ge 22 ]; then
        cursor=$(tmux -L "$socket" display-message -p -t "$name" '#{cursor_y},#{cursor_x}')
        [ "$cursor" = "21,0" ] || fail "$name" "cursor at $cursor, not 21,0"
    fi
    tmux -L "$socket" kill-session -t "$name" >/dev/null 2>&1
}

run full 25 80 C.UTF-8 "$(printf '\342\226\210')"
run larger 30 100 C.UTF-8 "$(printf '\342\226\210')"
# Smaller, but the whole board still shows.
run small_enough 22 64 C.UTF-8 "$(printf '\342\226\210')"

# In a terminal too small for the board: the deal and its file all the same, the board as
# lines (wrapped where the terminal is narrower still, the left margin left out) and a notice.
too_small() {
    name=$1
    dir="$work/$name"
    mkdir -p "$dir"
    write_run_script "$dir" C.UTF-8
    tmux -L "$socket" -f /dev/null new-session -d -s "$name" -x "$3" -y "$2" "sh $dir/run.sh"
    if ! ended "$dir/after" 100; then
        fail "$name" "pairDeal did not end"
        return
    fi
    [ "$(cat "$dir/status")" = 0 ] || fail "$name" "exit status $(cat "$dir/status"), not 0"
    cmp -s "$dir/before" "$dir/after" || fail "$name" "terminal modes not restored"
    [ "$(wc -c <"$dir/pairDeal.dat")" -eq 231 ] || fail "$name" "layout file not 231 bytes"
    tmux -L "$socket" capture-pane -p -t "$name" | grep -q 'Terminal too small for 80 x 25' ||
        fail "$name" "no word that the board did not fit"
    # The lines, wrapped lines joined, as they end the terminal's history.
    board "$dir/pairDeal.dat" 25 80 "$(printf '\342\226\210')" | sed '/./,$!d; s/^    //' \
        >"$dir/expected"
    echo 'Terminal too small for 80 x 25: shown above as lines.' >>"$dir/expected"
    tmux -L "$socket" capture-pane -e -p -J -S - -t "$name" |
        perl "$(dirname "$0")/blocks_from_colours.pl" |
        awk '{ line[NR] = $0; if ($0 != "") last = NR } END { for (r = 1; r <= last; r++) print line[r] }' |
        tail -n "$(wc -l <"$dir/expected")" >"$dir/screen"
    if ! cmp -s "$dir/expected" "$dir/screen"; then
        fail "$name" "the lines are not the dealt board"
        diff "$dir/expected" "$dir/screen"
    fi
    tmux -L "$socket" kill-session -t "$name" >/dev/null 2>&1
}
too_small smaller 20 60
too_small narrow 10 40
too_small no_room_for_the_prompt 21 80
# Without the full block the C locale shows each block as a blank on the block's colour:
# bright yellow backgrounds stand for them.
run ascii 25 80 C "$(printf '\342\226\210')"

# Output to a file: no escape sequences, the board as plain UTF-8 text.
dir="$work/plain"
mkdir -p "$dir"
(cd "$dir" && LANG=C.UTF-8 "$pairdeal" </dev/null >out.txt)
status=$?
[ "$status" = 0 ] || fail plain "exit status $status, not 0"
board "$dir/pairDeal.dat" 25 80 "$(printf '\342\226\210')" >"$dir/expected"
cmp -s "$dir/expected" "$dir/out.txt" || fail plain "the text is not the dealt board"
grep -q "$(printf '\033')" "$dir/out.txt" && fail plain "escape sequences in the text"

# A read-only layout file: the report stays readable, a key ends it, modes come back.
# key_ends NAME DIR STATUS: a key typed into the pane NAME ends the run whose files are in DIR,
# with STATUS and the terminal's modes restored; false where it did not end. Input typed before
# the prompt's wait begins is dropped, as it should be: the key goes again until one lands.
key_ends() {
    for _ in 1 2 3 4 5; do
        tmux -L "$socket" send-keys -t "$1" x
        ended "$2/after" 10 && break
    done
    ended "$2/after" 1 || { fail "$1" "a key did not end the program"; return 1; }
    status=$(cat "$2/status")
    [ "$status" = "$3" ] || fail "$1" "exit status $status, not $3"
    cmp -s "$2/before" "$2/after" || fail "$1" "terminal modes not restored"
}

dir="$work/readonly"
mkdir -p "$dir"
printf 'old\r\n' >"$dir/pairDeal.dat"
chmod 0444 "$dir/pairDeal.dat"
write_run_script "$dir" C.UTF-8
tmux -L "$socket" -f /dev/null new-session -d -s readonly -x 80 -y 25 "sh $dir/run.sh"
tries=0
while ! tmux -L "$socket" capture-pane -p -t readonly | grep -q 'Hit any key to return to system' &&
    [ $tries -lt 100 ]; do
    sleep 0.1
    tries=$((tries + 1))
done
screen=$(tmux -L "$socket" capture-pane -p -t readonly)
printf '%s\n' "$screen" | grep -q 'Path/File access error in open_output_file' ||
    fail readonly "no report on the screen"
printf '%s\n' "$screen" | grep -q 'pairDeal 93.0722' || fail readonly "no title above the report"
if key_ends readonly "$dir" 1; then
    [ "$(cat "$dir/pairDeal.dat")" = "$(printf 'old\r')" ] || fail readonly "old file changed"
    # Once the terminal is given back, the system's reason is said where errors go.
    tmux -L "$socket" capture-pane -p -t readonly |
        grep -q '^pairDeal: cannot write to pairDeal.dat: the file is read-only$' ||
        fail readonly "the reason not said on standard error"
fi

# As the desktop entry starts it, in a terminal window that closes when it ends: the board
# stays, with one line below it saying where the file went, until a key.
dir="$work/held"
mkdir -p "$dir"
write_run_script "$dir" C.UTF-8 --hold
tmux -L "$socket" -f /dev/null new-session -d -s held -x 80 -y 25 "sh $dir/run.sh"
note="Layout written to $(cd "$dir" && pwd -P)/pairDeal.dat. Press any key to end."
tries=0
while ! tmux -L "$socket" capture-pane -p -J -t held | grep -qF "$note" && [ $tries -lt 100 ]; do
    sleep 0.1
    tries=$((tries + 1))
done
tmux -L "$socket" capture-pane -p -J -t held | grep -qF "$note" || fail held "no line saying where the file went"
tmux -L "$socket" capture-pane -e -p -t held | perl "$(dirname "$0")/blocks_from_colours.pl" |
    head -n 21 >"$dir/screen"
board "$dir/pairDeal.dat" 25 80 "$(printf '\342\226\210')" >"$dir/expected"
cmp -s "$dir/expected" "$dir/screen" || fail held "the board is not on the screen above the note"
[ -s "$dir/after" ] && fail held "it ended without a key"
key_ends held "$dir" 0

if [ $failures -ne 0 ]; then
    echo "$failures check(s) failed"
    exit 1
fi
echo "pairDeal in tmux: the dealt board in full, larger, smaller, too small and ASCII terminals, as text, held with its note, and the report"
