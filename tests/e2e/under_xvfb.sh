#!/bin/sh
# Runs a test program under an Xvfb of its own and passes on its status.
# Usage: under_xvfb.sh SIZE PROGRAM [ARGUMENTS...]
set -u
here=$(dirname "$0")
. "$here/window_harness.sh"
start_xvfb "${1:?screen size}"
shift
"$@"
status=$?
[ $status = 0 ] || fail "$1" "status $status"
exit $failures
