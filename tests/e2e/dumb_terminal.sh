#!/bin/sh
# With TERM=dumb nothing can be drawn: zarnline reports "Illegal function call" with status 1
# and pairDeal prints its final screen as plain text, neither writing a single escape byte.
# Usage: dumb_terminal.sh PATH_TO_ZARNLINE PATH_TO_PAIRDEAL
set -u
zarnline=${1:?usage: dumb_terminal.sh ZARNLINE PAIRDEAL}
pairdeal=$2
command -v script >/dev/null 2>&1 || { echo "script not found: skipped"; exit 77; }
. "$(dirname "$0")/script_basics.sh"

# on_terminal NAME PROGRAM: runs PROGRAM on a terminal of its own with TERM=dumb, in $work.
on_terminal() {
    (cd "$work" && TERM=dumb script -qec "$2" /dev/null </dev/null >"$work/$1.out" 2>&1)
    echo $? >"$work/$1.status"
}
escapes() { tr -cd '\033' <"$1" | wc -c; }

on_terminal zarnline "$zarnline"
[ "$(cat "$work/zarnline.status")" = 1 ] || fail zarnline "status $(cat "$work/zarnline.status")"
grep -q "Illegal function call" "$work/zarnline.out" || fail zarnline "no report"
[ "$(escapes "$work/zarnline.out")" = 0 ] || fail zarnline "escape bytes written"

on_terminal pairdeal "$pairdeal"
[ "$(cat "$work/pairdeal.status")" = 0 ] || fail pairdeal "status $(cat "$work/pairdeal.status")"
[ "$(escapes "$work/pairdeal.out")" = 0 ] || fail pairdeal "escape bytes written"
grep -q " 40" "$work/pairdeal.out" || fail pairdeal "no board: $(head -c 200 "$work/pairdeal.out")"
exit $failures
