#!/bin/sh
# What zarnline's window costs under Xvfb, at 960 x 720 and 3840 x 2160, side by side in one
# run with xscreensaver's qix, both on its defaults ("qix") and drawing a 749-line trail
# ("qix749"), in a window of the same size, and with the floor under any window presenting 60
# times a second (shm_floor: a 64 x 64 area sent from shared memory per presentation, nothing
# else), and with that floor changing as many window pixels per presentation as zarnline's
# picture does on average (floor+px: picture_change counts them, and one solid square of that
# many pixels is filled). For each: CPU seconds of the program and of the X server over 10 s
# once it has warmed up (1 s; 9 s for qix749, whose trail only starts erasing 7.9 s in), every
# thread counted; the program's wake-ups a second; its peak memory. At the screen's size
# zarnline and qix draw on the root window (-root), as a screen saver has them; at other sizes
# each opens its own window. The program and the X server are each pinned to a core of their
# own, so that neither waits on the other's neighbours. They take turns in an order that
# rotates each round; medians and ranges at the end, and the median of each round's ratio to
# qix (defaults) and to the floor.
# Usage: window_cost.sh PATH_TO_ZARNLINE [ROUNDS [SIZES]]
#   ROUNDS defaults to 10, SIZES to "960x720 3840x2160". PROGRAM_CORE and SERVER_CORE (default
#   2 and 3) name the cores; SCREEN (default 3840x2160) is the X screen's size, where both draw
#   on the root. With BESIDE=PATH_TO_ANOTHER_ZARNLINE in the environment, that build
#   takes its turns too, as "beside": two builds compared in one run.
set -u
zarnline=${1:?usage: window_cost.sh PATH_TO_ZARNLINE [ROUNDS [SIZES]]}
rounds=${2:-10}
sizes=${3:-960x720 3840x2160}
program_core=${PROGRAM_CORE:-2}
server_core=${SERVER_CORE:-3}
qix=/usr/libexec/xscreensaver/qix
floor=$(dirname "$zarnline")/../bench/shm_floor
picture_change=$(dirname "$zarnline")/../bench/picture_change
seconds=10
[ -x "$qix" ] || { echo "qix not found (Debian package xscreensaver-data-extra)"; exit 77; }
[ -x "$floor" ] && [ -x "$picture_change" ] ||
    { echo "shm_floor or picture_change not found beside the build's zarnline"; exit 1; }
for tool in xdotool taskset Xvfb; do
    command -v $tool >/dev/null || { echo "$tool not found"; exit 77; }
done

work=$(mktemp -d)
screen=${SCREEN:-3840x2160}
mkfifo "$work/display"
taskset -c "$server_core" Xvfb -displayfd 3 -ac -nolisten tcp -screen 0 ${screen}x24 \
    3>"$work/display" >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb; rm -rf "$work"' EXIT
# dash runs no EXIT trap for a signal: each ends the script through it.
trap 'exit 1' INT TERM HUP
read -r number <"$work/display" || { echo "no Xvfb"; exit 1; }
export DISPLAY=":$number"
pin="taskset -c $program_core"

# cpu PID: CPU nanoseconds of all its threads so far.
cpu() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ sum += $1 } END { printf "%.0f\n", sum }'; }
# switches PID: context switches of all its threads so far.
switches() {
    cat /proc/"$1"/task/*/status 2>/dev/null |
        awk '/ctxt_switches/ { sum += $2 } END { print sum + 0 }'
}
# peak PID: its peak resident memory so far, kB.
peak() { awk '/VmHWM/ { print $2 }' /proc/"$1"/status 2>/dev/null; }

# run_zarnline WIDTH HEIGHT PROGRAM: zarnline's own window at 960 x 720; at the screen's size,
# the root window, as a screen saver runs it; other sizes, its own window made that size as soon
# as it shows (no window manager, so the size is taken at once).
run_zarnline() {
    if [ "$1x$2" = "$screen" ]; then
        exec $pin "$3" -root
    fi
    $pin "$3" &
    if [ "$1x$2" != 960x720 ]; then
        xdotool search --sync --onlyvisible --class zarnline windowsize "$1" "$2"
    fi
    wait
}
# run_qix WIDTH HEIGHT [OPTION...]: at the screen's size on the root window, like zarnline.
run_qix() {
    width=$1 height=$2
    shift 2
    if [ "${width}x$height" = "$screen" ]; then
        exec $pin "$qix" -root "$@"
    fi
    exec $pin "$qix" -geometry "${width}x$height" "$@"
}

# running JOB NAME: the process NAME that JOB is or started, once it runs (5 s at most).
running() {
    tries=0
    while [ $tries -lt 50 ]; do
        for pid in $1 $(pgrep -P "$1"); do
            [ "$(cat /proc/$pid/comm 2>/dev/null)" = "$2" ] && { echo $pid; return; }
        done
        sleep 0.1
        tries=$((tries + 1))
    done
    echo "$2 did not start" >&2
    echo $1
}

# measure NAME WIDTH HEIGHT: "program-s server-s wake-ups/s peak-MB" for 10 s of NAME.
measure() {
    warm_up=1
    case $1 in
    zarnline) run_zarnline "$2" "$3" "$zarnline" >/dev/null 2>&1 & ;;
    beside) run_zarnline "$2" "$3" "$BESIDE" >/dev/null 2>&1 & ;;
    qix) run_qix "$2" "$3" >/dev/null 2>&1 & ;;
    qix749) run_qix "$2" "$3" -segments 749 -delay 10000 >/dev/null 2>&1 & warm_up=9 ;;
    floor) $pin "$floor" "$2" "$3" >/dev/null 2>&1 & ;;
    floor+px) $pin "$floor" "$2" "$3" "$changed" >/dev/null 2>&1 & ;;
    esac
    job=$!
    case $1 in zarnline | beside) pid=$(running $job zarnline) ;; qix*) pid=$(running $job qix) ;;
    *) pid=$(running $job shm_floor) ;; esac
    sleep $warm_up
    server_before=$(cpu $xvfb)
    program_before=$(cpu $pid)
    woken_before=$(switches $pid)
    sleep $seconds
    program=$(($(cpu $pid) - program_before))
    woken=$(($(switches $pid) - woken_before))
    memory=$(peak $pid)
    server_after=$(cpu $xvfb)
    kill $pid
    wait $job 2>/dev/null
    echo "$program $((server_after - server_before)) $woken ${memory:-0}" |
        awk -v s=$seconds '{ printf "%.3f %.3f %.0f %.1f\n", $1 / 1e9, $2 / 1e9, $3 / s, $4 / 1024 }'
}

names="zarnline qix qix749 floor floor+px${BESIDE:+ beside}"
for size in $sizes; do
    width=${size%x*}
    height=${size#*x}
    changed=$("$picture_change" "$width" "$height" | awk '/^changed/ { print $5 }')
    echo "== $width x $height: zarnline changes $changed window pixels per presentation on average"
    echo "== $width x $height: program s, X server s, total s, wake-ups/s, peak MB (per 10 s)"
    round=1
    while [ $round -le "$rounds" ]; do
        # Rotate who goes first, so none always runs on a machine the others warmed.
        order=$(echo $names | awk -v r=$round '{ for (i = 0; i < NF; ++i) printf "%s ", $((i + r) % NF + 1) }')
        for name in $order; do
            echo "$size $round $name $(measure $name "$width" "$height")" >>"$work/runs"
        done
        awk -v s=$size -v r=$round '$1 == s && $2 == r { t[$3] = $4 + $5; line[$3] = $0 }
            END { for (n in line) { split(line[n], f, " ");
                      printf "  round %d %-8s %6.3f %6.3f %6.3f %5d %6.1f  %.2f x qix  %.2f x floor\n",
                          r, n, f[4], f[5], f[4] + f[5], f[6], f[7], t[n] / t["qix"],
                          t[n] / t["floor"] } }' "$work/runs"
        round=$((round + 1))
    done
    for name in $names; do
        # Medians (and ranges) of each column, and of the ratio to qix round by round.
        awk -v s=$size -v n=$name '
            $1 == s { t[$2, $3] = $4 + $5 }
            $1 == s && $3 == n { k++; p[k] = $4; x[k] = $5; w[k] = $6; m[k] = $7; r[k] = $2 }
            function median(a, k,   i, j, v) {
                for (i = 2; i <= k; i++) { v = a[i]; for (j = i - 1; j >= 1 && a[j] > v; j--) a[j + 1] = a[j]; a[j + 1] = v }
                return sprintf(k % 2 ? "%.3f (%.3f-%.3f)" : "%.3f (%.3f-%.3f)",
                               k % 2 ? a[(k + 1) / 2] : (a[k / 2] + a[k / 2 + 1]) / 2, a[1], a[k])
            }
            END {
                for (i = 1; i <= k; i++) {
                    q[i] = t[r[i], n] / t[r[i], "qix"]; f[i] = t[r[i], n] / t[r[i], "floor"]
                    tot[i] = p[i] + x[i]
                }
                printf "%-8s %s: program %s, X %s, total %s, wake-ups/s %s, peak MB %s, ratio to qix %s, to the floor %s\n",
                    n, s, median(p, k), median(x, k), median(tot, k), median(w, k), median(m, k),
                    median(q, k), median(f, k)
            }' "$work/runs"
    done
done
