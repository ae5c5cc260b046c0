# Sourced by every end-to-end script, first: an environment written out in full, a work folder,
# removed on exit with whatever the harness adds to `cleanup_more`, and a failure counter that
# the script exits with.

# The script starts over with nothing of the environment it was run from but where to find
# tools, a temporary folder, and how a sanitized build is to report: a display, a terminal kind,
# a locale, a multiplexer or a session bus of whoever runs the tests never reaches a program
# under test. Whatever a test needs it sets itself. The locale is a plain UTF-8 one, as most
# users have; the Python helpers leave no compiled copies in the source tree. A script that
# built its own environment first (terminal_matrix.sh) keeps its mark, or each would start the
# other over for ever.
if [ -z "${ZARN_E2E_HERMETIC:-}" ]; then
    exec env -i ZARN_E2E_HERMETIC=1 PATH="$PATH" LANG=C.UTF-8 PYTHONDONTWRITEBYTECODE=1 \
        ${TMPDIR:+"TMPDIR=$TMPDIR"} ${ZARN_E2E_KEEP:+"ZARN_E2E_KEEP=$ZARN_E2E_KEEP"} \
        ${ZARN_MATRIX_OWN_ENV:+"ZARN_MATRIX_OWN_ENV=$ZARN_MATRIX_OWN_ENV"} \
        ${ASAN_OPTIONS:+"ASAN_OPTIONS=$ASAN_OPTIONS"} ${UBSAN_OPTIONS:+"UBSAN_OPTIONS=$UBSAN_OPTIONS"} \
        ${LSAN_OPTIONS:+"LSAN_OPTIONS=$LSAN_OPTIONS"} /bin/sh "$0" "$@"
fi
work=$(mktemp -d)
# A home of its own, apart from the work folder whose files tests look at: no configuration of
# the user's (a terminal's, a shell's) is read.
own_home=$(mktemp -d)
export HOME="$own_home"
cleanup_more() { :; }
cleanup() {
    cleanup_more
    rm -rf "$work" "$own_home"
}
trap cleanup EXIT

# part NAME: whether this run takes the scenarios called NAME: those named in $parts, or every
# one when it names none (a script given names runs just those, as a CTest test of its own).
parts=""
part() {
    [ -z "$parts" ] && return 0
    case " $parts " in *" $1 "*) return 0 ;; esac
    return 1
}

failures=0
fail() {
    echo "FAIL ($1): $2"
    failures=$((failures + 1))
}
