#!/bin/sh
# How zarnline paces itself in each terminal emulator on its defaults, and how soon a key ends
# it there: each terminal's end-to-end test (tests/e2e/terminal_matrix.sh) run ROUNDS times,
# one terminal at a time so that none slows another, the rounds going round the terminals in
# turn. Each run prints the updates a second between its first and its third screenshot (the
# pictures zarnline began, each in a synchronized update, over 4 s or more), the milliseconds
# from the key typed into the window (an XTEST key from xdotool) to the program's exit as its
# shell saw it, and the way the frames were paced (by status answers, by their deadline where
# none came, or by the pictures' byte budget alone). Prints the medians and ranges as a table.
# Usage: terminal_pacing.sh BUILD_DIR [ROUNDS [DISPLAY_NUMBER [TERMINAL...]]]
#   (every terminal of the test matrix when none is named)
set -u
build=$(realpath "${1:?usage: terminal_pacing.sh BUILD_DIR [ROUNDS [DISPLAY_NUMBER [TERMINAL...]]]}")
rounds=${2:-3}
display=${3:-60}
[ $# -ge 3 ] && shift 3 || shift $#
script=$(dirname "$(realpath "$0")")/../tests/e2e/terminal_matrix.sh
terminals="$*"
if [ -z "$terminals" ]; then
    terminals=$(ctest --test-dir "$build" -N -L emulator | sed -n 's/.*Test *#[0-9]*: emulator_//p')
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

round=1
while [ $round -le "$rounds" ]; do
    for terminal in $terminals; do
        sh "$script" "$terminal" "$display" "$build/zarnline/zarnline" "$build/pairdeal/pairDeal" \
            "$build/tests/e2e/terminal_picture" >"$work/out" 2>&1
        code=$?
        [ $code -eq 77 ] && continue
        line=$(grep '^figures: ' "$work/out")
        if [ -z "$line" ]; then
            echo "$terminal: no figures (exit $code)" >&2
            continue
        fi
        echo "$line" | cut -d ' ' -f 2- >>"$work/figures"
        echo "round $round: $line" >&2
    done
    round=$((round + 1))
done

# The median and the range of each terminal's figures, and the way it was paced (as most runs
# saw it).
python3 - "$work/figures" <<'EOF'
import statistics
import sys
from collections import Counter, defaultdict

runs = defaultdict(list)
for line in open(sys.argv[1]):
    terminal, rate, key, pacing = line.rstrip("\n").split(" ", 3)
    runs[terminal].append((rate, key, pacing.split(" (")[0]))

def summary(values):
    numbers = [int(v) for v in values if v.lstrip("-").isdigit()]
    if not numbers:
        return "-"
    return f"{statistics.median(numbers):g} ({min(numbers)}–{max(numbers)})"

print("| terminal | paced by | updates a second | key to exit, ms | runs |")
print("|---|---|---|---|---|")
for terminal, figures in runs.items():
    pacing = Counter(p for _, _, p in figures).most_common(1)[0][0]
    print(f"| {terminal} | {pacing} | {summary(r for r, _, _ in figures)} | "
          f"{summary(k for _, k, _ in figures)} | {len(figures)} |")
EOF
