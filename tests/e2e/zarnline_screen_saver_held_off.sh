#!/bin/sh
# zarnline's window holds the screen saver off where each desktop listens, against the real
# daemons on a session bus of the test's own (dbus-run-session), all run as an unprivileged
# user as xscreensaver insists:
#   xscreensaver 6 with a 5 second timeout, through its systemd helper (which needs a system
#     bus: one of the test's own, with a stand-in login manager): it never blanks while the
#     window is open, and blanks again once it is gone;
#   mate-screensaver: `mate-screensaver-command --query` names zarnline, and no longer does
#     once the window is gone;
#   GNOME's session manager (a stand-in): asked to hold the idle state off for the window.
# Each for a run from the shell with each window module (plain X, SDL) and for a run from the
# desktop entry (gio launch), which a key ends with status 0.
# Usage: zarnline_screen_saver_held_off.sh PATH_TO_ZARNLINE DISPLAY_NUMBER [PART...]
set -u
zarnline=${1:?usage: zarnline_screen_saver_held_off.sh PATH_TO_ZARNLINE DISPLAY_NUMBER [PART...]}
here=$(cd "$(dirname "$0")" && pwd)
python=/usr/bin/python3
# Everything from here on as the unprivileged user, in a session of its own and an environment
# of nothing but what is set here: written out in full already, so the harness keeps it (and
# the session bus in it) rather than starting the script over.
if [ -z "${ZARN_IN_TEST_SESSION:-}" ]; then
    for tool in setpriv dbus-run-session; do
        command -v "$tool" >/dev/null 2>&1 || { echo "$tool not found: skipped"; exit 77; }
    done
    [ "$(id -u)" = 0 ] || { echo "running as another user needs root: skipped"; exit 77; }
    exec setpriv --reuid=nobody --regid=nogroup --clear-groups \
        env -i PATH=/usr/bin:/bin LANG=C.UTF-8 PYTHONDONTWRITEBYTECODE=1 ZARN_IN_TEST_SESSION=1 \
        ZARN_E2E_HERMETIC=1 \
        dbus-run-session -- "$0" "$@"
fi
. "$here/window_harness.sh"
needs xscreensaver xscreensaver-command mate-screensaver mate-screensaver-command dbus-daemon \
    gio xdotool
[ -x /usr/libexec/xscreensaver/xscreensaver-systemd ] ||
    { echo "xscreensaver-systemd not found: skipped"; exit 77; }
$python -c 'import dbus, gi' 2>/dev/null || { echo "python3-dbus or python3-gi missing: skipped"; exit 77; }
display=${2:?display number}
shift 2
parts="$*"
start_xvfb "$display" 1280x1024
export HOME="$work/home"
mkdir "$HOME"
cd "$HOME" || exit 1
cat >"$HOME/.xscreensaver" <<CONFIG
timeout: 0:01:00
lock: False
fade: False
unfade: False
splash: False
mode: blank
CONFIG

# shows FILE PATTERN: whether the log FILE shows PATTERN.
shows() { grep -q "$2" "$1"; }

dbus-daemon --session --nofork --nopidfile --address="unix:path=$work/system-bus" \
    >"$work/system-bus.log" 2>&1 &
started $!
wait_for 50 test -S "$work/system-bus" || { fail start "no system bus"; exit $failures; }
DBUS_SYSTEM_BUS_ADDRESS="unix:path=$work/system-bus" $python "$here/stand_in_bus_services.py" \
    login-manager >"$work/login.log" 2>&1 &
started $!
$python "$here/stand_in_bus_services.py" session-manager >>"$work/session.log" 2>&1 &
started $!
wait_for 50 shows "$work/login.log" ready && wait_for 50 shows "$work/session.log" ready ||
    { fail start "stand-ins"; cat "$work/login.log" "$work/session.log"; exit $failures; }
DBUS_SYSTEM_BUS_ADDRESS="unix:path=$work/system-bus" xscreensaver -no-splash -verbose \
    >"$work/xscreensaver.log" 2>&1 &
started $!
# Settings in memory, and no accessibility or file system services started for it.
GSETTINGS_BACKEND=memory NO_AT_BRIDGE=1 GIO_USE_VFS=local mate-screensaver --no-daemon \
    >"$work/mate.log" 2>&1 &
started $!
mate_answers() { mate-screensaver-command --query >"$work/query" 2>&1; }
systemd_helper_up() { shows "$work/xscreensaver.log" 'registered as "org.freedesktop.ScreenSaver"'; }
wait_for 100 mate_answers && wait_for 100 systemd_helper_up ||
    { fail start "the screen savers"; cat "$work/xscreensaver.log" "$work/mate.log"; exit $failures; }
blanked() { xscreensaver-command -time 2>/dev/null | grep -q "screen blanked"; }

# The desktop entry's program found on PATH, as the menu finds it; the modules beside it.
mkdir "$work/bin"
cp "$zarnline" "$(dirname "$zarnline")/zarnline-sdl.so" "$(dirname "$zarnline")/zarnline-x11.so" \
    "$work/bin/"

# held_off WHAT PID [child]: the hold seen by every daemon while the window is open; then a key
# ends the program (with status 0, where it is this shell's child to see) and the holds are let
# go.
held_off() {
    what=$1 pid=$2 child=${3:-}
    wait_for 100 window_of "$pid" >/dev/null || { fail "$what" "no window"; return; }
    window=$(window_of "$pid")
    ours_in_mate() { mate_answers && grep -q 'Application="zarnline"' "$work/query"; }
    wait_for 50 ours_in_mate || fail "$what" "mate-screensaver: $(cat "$work/query")"
    window_in_session() { grep -q "^inhibit zarnline $(printf '%#x' "$window") .* 8$" "$work/session.log"; }
    wait_for 50 window_in_session || fail "$what" "session manager: $(tail -n 3 "$work/session.log")"
    in_helper() { helper_says 'inhibited by "zarnline"'; }
    wait_for 50 in_helper || fail "$what" "xscreensaver-systemd was not asked"
    [ -z "$hold_for" ] || hold_past_timeout "$what"
    xdotool windowfocus --sync "$window" key space
    if wait_for 100 process_gone "$pid"; then
        [ -z "$child" ] || expect_status "$pid" 0 "$what"
    else
        fail "$what" "no end after a key"
    fi
    not_in_mate() { mate_answers && grep -q "not inhibited" "$work/query"; }
    wait_for 50 not_in_mate || fail "$what" "mate-screensaver still held: $(cat "$work/query")"
    wait_for 50 grep -q "released zarnline" "$work/session.log" ||
        fail "$what" "the session manager's hold was not let go"
    wait_for 50 helper_says 'inhibiting app "zarnline" has died' ||
        fail "$what" "xscreensaver-systemd's hold was not let go"
    # The next run's lines apart from this one's.
    seen=$(wc -l <"$work/xscreensaver.log")
    : >"$work/session.log"
}

# hold_past_timeout WHAT: no blanking while the window is open for longer than the timeout
# (from the last input); once the window is gone, xscreensaver blanks again.
hold_past_timeout() {
    xdotool mousemove 10 10 sleep 0.2 mousemove 20 20
    deadline=$(($(date +%s) + hold_for))
    while [ "$(date +%s)" -lt "$deadline" ]; do
        blanked && { fail "$1" "xscreensaver blanked with the window open"; return; }
        sleep 1
    done
}

hold_for=""
# helper_says TEXT: whether xscreensaver's log has TEXT since the last run.
seen=0
helper_says() { tail -n +$((seen + 1)) "$work/xscreensaver.log" | grep -qF "$1"; }
if part shell; then
    for module in x11 sdl; do
        driver=""
        [ "$module" = sdl ] && driver="SDL_VIDEODRIVER=x11"
        env $driver "$work/bin/zarnline" </dev/null >"$work/out" 2>&1 &
        pid=$!
        started $pid
        held_off "shell $module" $pid child
        [ -s "$work/out" ] && { fail "shell $module" "it wrote:"; cat "$work/out"; }
    done
fi

# xscreensaver's shortest timeout is a minute; its helper renews the hold more often than that.
if part timeout; then
    hold_for=75
    "$work/bin/zarnline" </dev/null >"$work/out" 2>&1 &
    pid=$!
    started $pid
    held_off timeout $pid child
    hold_for=""
    wait_for 750 blanked || fail timeout "xscreensaver no longer blanks after the window"
fi

if part desktop-entry; then
    PATH="$work/bin:$PATH" gio launch "$here/../../packaging/desktop/org.example.zarnline.desktop" \
        >"$work/out" 2>&1
    # The launcher's child, not the test's: found by its program file, which is the test's own.
    ours() {
        for candidate in $(pgrep -x zarnline); do
            [ "$(readlink "/proc/$candidate/exe")" = "$work/bin/zarnline" ] && echo "$candidate"
        done | grep .
    }
    wait_for 100 ours >/dev/null || fail desktop-entry "not started: $(cat "$work/out")"
    pid=$(ours)
    started $pid
    held_off desktop-entry "$pid"
fi
exit $failures
