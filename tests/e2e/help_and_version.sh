#!/bin/sh
# --help and --version, GNU style, for both programs: the text on standard output, status 0,
# nothing else done (pairDeal writes no pairDeal.dat and draws no board); an output that
# cannot be written is status 1 with the reason on standard error. An option the program does
# not know is status 2, named on standard error with a hint to --help, and nothing done.
# Usage: help_and_version.sh PATH_TO_ZARNLINE PATH_TO_PAIRDEAL VERSION
set -u
version=${3:?usage: help_and_version.sh PATH_TO_ZARNLINE PATH_TO_PAIRDEAL VERSION}
. "$(dirname "$0")/script_basics.sh"
cd "$work" || exit 1
printf 'the user own board\r\n' >pairDeal.dat
cp pairDeal.dat kept

for program in "$1" "$2"; do
    name=$(basename "$program")
    for args in "--help" "-h" "word --help" "--help --version" "--help --hlep"; do
        # shellcheck disable=SC2086
        "$program" $args </dev/null >out 2>err
        status=$?
        [ "$status" = 0 ] || fail "$name $args" "exit status $status, not 0"
        head -n 1 out | grep -q "^Usage: $name \[OPTION\]" || { fail "$name $args" "no usage:"; cat out; }
        grep -q "^Report bugs to: <.*@.*>$" out || fail "$name $args" "no bug address"
        [ -s err ] && { fail "$name $args" "standard error:"; cat err; }
    done
    for args in "--version" "-V" "--version --help"; do
        # shellcheck disable=SC2086
        "$program" $args </dev/null >out 2>err
        status=$?
        [ "$status" = 0 ] || fail "$name $args" "exit status $status, not 0"
        [ "$(head -n 1 out)" = "$name (zarn-games) $version" ] || { fail "$name $args" "it wrote:"; cat out; }
        grep -q "^Copyright (C) [0-9]* " out || fail "$name $args" "no copyright line"
        grep -q "^License Expat (MIT)" out || fail "$name $args" "no licence line"
        [ -s err ] && { fail "$name $args" "standard error:"; cat err; }
    done
    for bad in "--hlep" "-x --help" "--help=me" "word -Z"; do
        option=${bad##* }
        [ "$bad" = "--help=me" ] && option=--help
        # shellcheck disable=SC2086
        "$program" $bad </dev/null >out 2>err
        status=$?
        [ "$status" = 2 ] || fail "$name $bad" "exit status $status, not 2"
        [ -s out ] && { fail "$name $bad" "standard output:"; cat out; }
        case $bad in -x*) option=-x ;; esac
        { [ "$(wc -l <err)" = 2 ] && head -n 1 err | grep -q "^$name: .*'$option'" &&
            [ "$(tail -n 1 err)" = "Try '$name --help' for more information." ]; } ||
            { fail "$name $bad" "it said:"; cat err; }
    done
    "$program" --help </dev/null >/dev/full 2>err
    status=$?
    [ "$status" = 1 ] || fail "$name --help >/dev/full" "exit status $status, not 1"
    grep -q "^$name: write error: No space left on device$" err || { fail "$name >/dev/full" "it said:"; cat err; }
done
cmp -s pairDeal.dat kept || { fail pairDeal.dat "changed:"; cat pairDeal.dat; }
[ "$(ls)" = "$(printf 'err\nkept\nout\npairDeal.dat')" ] || fail files "$(ls)"
exit $failures
