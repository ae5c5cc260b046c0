#!/bin/sh
# What zarnline's window costs under Xvfb against xscreensaver's qix drawing the same 749-line
# trail in a window of the same size: CPU seconds of the program and of the X server over
# 10 s each, start-up included, in alternating rounds, and the median of the ratios of the
# totals. Also the program's wake-ups a second (context switches).
# Usage: window_cost.sh PATH_TO_ZARNLINE [ROUNDS [DISPLAY_NUMBER]]
set -u
zarnline=${1:?usage: window_cost.sh PATH_TO_ZARNLINE [ROUNDS [DISPLAY_NUMBER]]}
rounds=${2:-5}
display=${3:-35}
qix=/usr/libexec/xscreensaver/qix
seconds=10
[ -x "$qix" ] || { echo "qix not found (Debian package xscreensaver-data-extra)"; exit 77; }

work=$(mktemp -d)
Xvfb ":$display" -ac -nolisten tcp -screen 0 1280x1024x24 >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb; rm -rf "$work"' EXIT
export DISPLAY=":$display"
tries=0
until xdpyinfo >/dev/null 2>&1; do
    sleep 0.1
    tries=$((tries + 1))
    [ $tries -lt 100 ] || { echo "no Xvfb"; exit 1; }
done

# cpu PID: CPU nanoseconds of all its threads so far.
cpu() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ sum += $1 } END { printf "%.0f\n", sum }'; }
# switches PID: context switches of all its threads so far.
switches() {
    cat /proc/"$1"/task/*/status 2>/dev/null |
        awk '/ctxt_switches/ { sum += $2 } END { print sum + 0 }'
}

# measure NAME COMMAND...: "program-seconds server-seconds wake-ups-a-second"
measure() {
    server_before=$(cpu $xvfb)
    "$@" >/dev/null 2>&1 &
    pid=$!
    sleep $seconds
    program=$(cpu $pid)
    woken=$(switches $pid)
    server_after=$(cpu $xvfb)
    kill $pid
    wait $pid 2>/dev/null
    echo "$program $((server_after - server_before)) $woken" |
        awk -v s=$seconds '{ printf "%.3f %.3f %.0f\n", $1 / 1e9, $2 / 1e9, $3 / s }'
}

printf 'round  zarnline: program server wake-ups/s   qix: program server wake-ups/s   ratio\n'
round=1
while [ $round -le "$rounds" ]; do
    if [ $((round % 2)) = 1 ]; then
        ours=$(measure "$zarnline")
        theirs=$(measure "$qix" -geometry 960x720 -segments 749 -delay 10000)
    else
        theirs=$(measure "$qix" -geometry 960x720 -segments 749 -delay 10000)
        ours=$(measure "$zarnline")
    fi
    echo "$round $ours $theirs" | awk '{ printf "%5d  %8.3f %6.3f %6.0f   %8.3f %6.3f %6.0f   %.2f\n",
        $1, $2, $3, $4, $5, $6, $7, ($2 + $3) / ($5 + $6) }' | tee -a "$work/rounds"
    round=$((round + 1))
done
sort -n -k8 "$work/rounds" | awk '{ r[NR] = $8; p[NR] = $2; x[NR] = $3; q[NR] = $5; y[NR] = $6 }
    END { m = int((NR + 1) / 2); printf "median ratio %.2f\n", r[m] }'
# The floor under any program that presents 60 times a second: sleeping and waking alone.
wake_only=$(dirname "$zarnline")/../bench/wake_only
if [ -x "$wake_only" ]; then
    echo "sleeping and waking alone, 60 times a second: $("$wake_only") s"
fi
