# Sourced by the end-to-end scripts of zarnline's window: a work folder and the processes
# started, all gone on exit; a failure counter; waits for a condition with a deadline; and an
# X server of its own on request.
. "${e2e_dir:-$(dirname "$0")}/script_basics.sh"
started_pids=""
cleanup_more() {
    for pid in $started_pids; do kill "$pid" 2>/dev/null; done
    for pid in $started_pids; do wait "$pid" 2>/dev/null; done
}

# started PID: a process this script started, ended on exit if it is still there (the last
# started first, so clients go before their X server).
started() { started_pids="$1 $started_pids"; }

# wait_for TENTHS COMMAND...: whether COMMAND succeeds within TENTHS tenths of a second.
wait_for() {
    tenths=$1
    shift
    while ! "$@"; do
        [ "$tenths" -gt 0 ] || return 1
        sleep 0.1
        tenths=$((tenths - 1))
    done
}

# needs TOOL...: skips the whole script (exit 77) when a tool is missing.
needs() {
    for tool in "$@"; do
        command -v "$tool" >/dev/null 2>&1 || { echo "$tool not found: skipped"; exit 77; }
    done
}

# process_state PID: the one-letter state of a process (R, S, T, Z...), or nothing once gone.
process_state() { sed -n 's/^State:[[:space:]]*\([A-Z]\).*/\1/p' "/proc/$1/status" 2>/dev/null; }

# start_xvfb [SIZE [XVFB_ARGUMENT...]]: an X server of its own, open to every local client, on a
# display it picks itself among the free ones (-displayfd), so that tests side by side, and
# other people's, never meet. Once it accepts clients, DISPLAY names it, $display holds its
# number and "$work/display" too (for scripts written before it started); more arguments
# (another screen, +xinerama) go to Xvfb.
start_xvfb() {
    needs Xvfb
    # A display number first, from a script written before the server picked its own, is not
    # used.
    case ${1:-} in *[!0-9]* | "") ;; *) shift ;; esac
    screen_size=${1:-1600x1200}
    shift $(($# < 1 ? $# : 1))
    # -noreset: by default the server starts over as its last client leaves, and a client that
    # connects meanwhile (the next step of a test) is turned away.
    Xvfb -displayfd 3 -ac -nolisten tcp -noreset -screen 0 "${screen_size}x24" "$@" \
        3>"$work/display" >"$work/xvfb.log" 2>&1 &
    xvfb=$!
    started $xvfb
    # The number is written once the server listens.
    has_display() { grep -qs '^[0-9][0-9]*$' "$work/display" || ! kill -0 "$xvfb" 2>/dev/null; }
    wait_for 300 has_display
    display=$(cat "$work/display")
    [ -n "$display" ] && kill -0 "$xvfb" 2>/dev/null ||
        { echo "Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
    export DISPLAY=":$display"
}

process_gone() { [ -z "$(process_state "$1")" ] || [ "$(process_state "$1")" = Z ]; }

# window_of PID: the id of the (last) window a process shows, once it has one.
window_of() { xdotool search --onlyvisible --pid "$1" 2>/dev/null | tail -n 1 | grep .; }

# expect_status PID STATUS WHAT: waits for a process this script started to end and checks its
# exit status.
expect_status() {
    wait "$1"
    got=$?
    [ "$got" = "$2" ] || fail "$3" "exit status $got, not $2"
}
