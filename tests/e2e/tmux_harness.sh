# Sourced by the end-to-end scripts: a private tmux server and work folder, both removed on
# exit, and a failure counter. Skips the whole script (exit 77) when tmux is missing.
command -v tmux >/dev/null 2>&1 || { echo "tmux not found: skipped"; exit 77; }
unset LC_ALL LC_CTYPE

. "${e2e_dir:-$(dirname "$0")}/script_basics.sh"
socket="e2e-$(basename "$0" .sh)-$$"
cleanup_more() { tmux -L "$socket" kill-server >/dev/null 2>&1; }
# One server for the whole script, kept by a session of its own: the test's sessions come and
# go, and one started just as the last one's end takes an emptied server down finds it gone
# ("server exited unexpectedly") and never runs.
tmux -L "$socket" -f /dev/null new-session -d -s keep-server -x 80 -y 25 "exec sleep 3600" ||
    { echo "tmux did not start"; exit 1; }

# ended FILE TENTHS: whether FILE has content within TENTHS tenths of a second. Each run script
# writes `stty -g` to its "after" file once the program is done, so this tells that it ended.
ended() {
    tries=0
    while [ ! -s "$1" ] && [ $tries -lt "$2" ]; do
        sleep 0.1
        tries=$((tries + 1))
    done
    [ -s "$1" ]
}
