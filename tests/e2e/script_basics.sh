# Sourced by both harnesses: a work folder, removed on exit with whatever the harness adds to
# `cleanup_more`, and a failure counter that the script exits with.
work=$(mktemp -d)
cleanup_more() { :; }
cleanup() {
    cleanup_more
    rm -rf "$work"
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
