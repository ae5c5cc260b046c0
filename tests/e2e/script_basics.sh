# Sourced by both harnesses: a work folder, removed on exit with whatever the harness adds to
# `cleanup_more`, and a failure counter that the script exits with.
work=$(mktemp -d)
cleanup_more() { :; }
cleanup() {
    cleanup_more
    rm -rf "$work"
}
trap cleanup EXIT

failures=0
fail() {
    echo "FAIL ($1): $2"
    failures=$((failures + 1))
}
