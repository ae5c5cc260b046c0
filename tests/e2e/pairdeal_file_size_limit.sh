#!/bin/sh
# Under a file-size limit of 0 pairDeal can write neither its layout file nor its output to a
# file: it ends with status 1, never of SIGXFSZ, and its last report goes to standard error,
# where it arrives when that is a pipe.
# Usage: pairdeal_file_size_limit.sh PATH_TO_PAIRDEAL. Exit 77 (skipped) without prlimit.
set -u
pairdeal=${1:?usage: pairdeal_file_size_limit.sh PATH_TO_PAIRDEAL}
command -v prlimit >/dev/null 2>&1 || { echo "prlimit not found: skipped"; exit 77; }
. "$(dirname "$0")/script_basics.sh"
cd "$work" || exit 1

# Standard error a file under the same limit: the report cannot be written, the status stands.
prlimit --fsize=0 "$pairdeal" </dev/null >out 2>err
status=$?
[ "$status" = 1 ] || fail files "status $status, not 1"

# Standard error a pipe: the report arrives.
{
    prlimit --fsize=0 "$pairdeal" </dev/null 2>&1 >out
    echo $? >status
} | cat >err
[ "$(cat status)" = 1 ] || fail pipe "status $(cat status), not 1"
grep -q '^pairDeal: cannot write to standard output: File too large$' err ||
    fail pipe "no report on standard error: $(cat err)"

[ $failures = 0 ] && echo "pairDeal under a file-size limit: its report and status 1"
exit $failures
