#!/bin/sh
# What xterm itself spends showing zarnline's sixels, against what it spends showing cmatrix
# (Debian's cmatrix, default settings) at the same size: `xterm -ti vt340` with 256 colour
# registers, 100 x 36 cells, under Xvfb, zarnline run as over ssh (no DISPLAY). xterm's run
# time over 10 s once the program has drawn for 2 s, every thread's (/proc/PID/task/*/schedstat,
# to the nanosecond rather than the clock tick), in alternating rounds; then the medians, ranges
# and the median of the ratios. zarnline's own share of a core is shown beside it.
# Usage: sixel_xterm_cost.sh PATH_TO_ZARNLINE [ROUNDS [DISPLAY_NUMBER [COLUMNS ROWS]]]
set -u
zarnline=${1:?usage: sixel_xterm_cost.sh PATH_TO_ZARNLINE [ROUNDS [DISPLAY_NUMBER [COLUMNS ROWS]]]}
rounds=${2:-5}
display=${3:-35}
columns=${4:-100}
rows=${5:-36}
settle=2
seconds=10
for tool in xterm cmatrix Xvfb xdpyinfo; do
    command -v $tool >/dev/null || { echo "$tool not found"; exit 77; }
done

work=$(mktemp -d)
Xvfb ":$display" -ac -nolisten tcp -screen 0 1600x1200x24 >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb; rm -rf "$work"' EXIT
# dash runs no EXIT trap for a signal: each ends the script through it.
trap 'exit 1' INT TERM HUP
export DISPLAY=":$display"
tries=0
until xdpyinfo >/dev/null 2>&1; do
    sleep 0.1
    tries=$((tries + 1))
    [ $tries -lt 100 ] || { echo "no Xvfb"; exit 1; }
done

# ticks_of PID: CPU nanoseconds of all the process's threads so far.
ticks_of() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ sum += $1 } END { printf "%.0f\n", sum }'; }

# measure COMMAND: "xterm's share of a core, the program's" (in %) over $seconds
measure() {
    rm -f "$work/pid"
    xterm -geometry "${columns}x${rows}+0+0" -ti vt340 -xrm 'XTerm*numColorRegisters: 256' \
        -xrm 'XTerm*decTerminalID: vt340' \
        -e sh -c "echo \$\$ >$work/pid; unset DISPLAY; exec $1" >/dev/null 2>&1 &
    terminal=$!
    tries=0
    until [ -s "$work/pid" ]; do
        sleep 0.1
        tries=$((tries + 1))
        [ $tries -lt 100 ] || { echo "the program did not start"; exit 1; }
    done
    program=$(cat "$work/pid")
    sleep $settle
    xterm_before=$(ticks_of $terminal)
    program_before=$(ticks_of "$program")
    sleep $seconds
    xterm_after=$(ticks_of $terminal)
    program_after=$(ticks_of "$program")
    kill $terminal
    wait $terminal 2>/dev/null
    echo "$xterm_before $xterm_after $program_before $program_after" |
        awk -v s=$seconds '{ printf "%.2f %.2f\n", ($2 - $1) / 1e7 / s, ($4 - $3) / 1e7 / s }'
}

printf 'round   zarnline: xterm %%  zarnline %%   cmatrix: xterm %%  cmatrix %%   ratio\n'
round=1
while [ $round -le "$rounds" ]; do
    if [ $((round % 2)) = 1 ]; then
        ours=$(measure "$zarnline")
        theirs=$(measure cmatrix)
    else
        theirs=$(measure cmatrix)
        ours=$(measure "$zarnline")
    fi
    echo "$round $ours $theirs" | awk '{ printf "%5d  %16.2f %11.2f  %16.2f %10.2f   %.2f\n",
        $1, $2, $3, $4, $5, ($4 > 0 ? $2 / $4 : 0) }' | tee -a "$work/rounds"
    round=$((round + 1))
done

# median COLUMN: the median of a column of the rounds, and its range
median() {
    awk -v c="$1" '{ print $c }' "$work/rounds" | sort -g |
        awk '{ v[NR] = $1 } END { m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2;
            printf "%.2f (%.2f-%.2f)", m, v[1], v[NR] }'
}
echo "medians (ranges): xterm showing zarnline $(median 2) %, zarnline $(median 3) %;" \
    "xterm showing cmatrix $(median 4) %, cmatrix $(median 5) %; ratio $(median 6)"
