#!/bin/sh
# zarnline against the parties outside it that do not play their part, each a fake server on a
# socket of the test's own (unanswering_server.py) or a real one set up to fail; in each case
# it stays in the user's hands and says what went wrong in its own words only (every line on
# standard error its own).
#   bus-silent, bus-garbage  a session bus that takes the connection and never answers, or
#       answers nonsense: the window opens all the same (both window modules), a key ends it
#       with status 0 and SIGTERM at once with 143
#   x-silent, x-closing  an X server that never answers, or closes the connection at once;
#       x-refused  a real one that turns the user's cookie away: a report, status 1, within the
#       probe's five seconds and no more
#   wayland-silent, wayland-closing, wayland-seatless (weston's headless backend),
#       wayland-no-runtime-dir: the same for a Wayland compositor, where SDL waited for ever
#       or crashed
#   shm-missing  an X server without the shared memory extension: the window draws, and
#       nothing is said
#   wm-stalled  a window manager (openbox) that stops answering before the window opens, so
#       it is never mapped: SIGTERM ends zarnline at once with 143 all the same (both window
#       modules; SDL waits for the map)
# Usage: zarnline_outside_parties.sh PATH_TO_ZARNLINE DISPLAY_NUMBER PART...
set -u
zarnline=${1:?usage: zarnline_outside_parties.sh PATH_TO_ZARNLINE DISPLAY_NUMBER PART...}
here=$(cd "$(dirname "$0")" && pwd)
. "$here/window_harness.sh"
needs python3 xdotool
display=${2:?display number}
shift 2
parts="$*"
unanswering() {
    python3 "$here/unanswering_server.py" "$1" "$2" &
    started $!
    wait_for 50 test -S "$1" || { fail "$3" "no fake server"; exit $failures; }
}
# own_words_only WHAT FILE: every line of FILE is the program's own.
own_words_only() {
    if grep -v -e '^zarnline: ' -e '^Illegal function call in open_graphics_screen$' -e '^$' "$2" |
        grep -q .; then
        fail "$1" "words not its own:"
        cat "$2"
    fi
}
# A command prefix (not a function, so that a command started in the background keeps its
# pid): nothing of the caller's environment but a PATH and a home.
in_env="env -i PATH=/usr/bin:/bin HOME=$work"

# reported WHAT TEXT ENV...: zarnline, given that environment, reports TEXT and ends with
# status 1 well within the probe's patience (five seconds) plus room for a loaded machine.
reported() {
    what=$1 text=$2
    shift 2
    $in_env "$@" "$zarnline" </dev/null >"$work/out" 2>"$work/err" &
    pid=$!
    started $pid
    if wait_for 150 process_gone $pid; then
        expect_status $pid 1 "$what"
    else
        fail "$what" "still waiting after 15 seconds"
        kill -9 $pid
    fi
    grep -qF "zarnline: $text" "$work/err" || { fail "$what" "not told: $(cat "$work/err")"; }
    own_words_only "$what" "$work/err"
}

for part in $parts; do
    case $part in
    bus-silent | bus-garbage)
        start_xvfb "$display" 1024x768
        unanswering "$work/bus" "${part#bus-}" "$part"
        for module in x11 sdl; do
            driver=""
            [ "$module" = sdl ] && driver="SDL_VIDEODRIVER=x11"
            for ending in key sigterm; do
                what="$part $module $ending"
                $in_env DISPLAY="$DISPLAY" DBUS_SESSION_BUS_ADDRESS="unix:path=$work/bus" $driver \
                    "$zarnline" </dev/null >"$work/out" 2>"$work/err" &
                pid=$!
                started $pid
                wait_for 100 window_of $pid >/dev/null || { fail "$what" "no window"; kill -9 $pid; continue; }
                if [ $ending = key ]; then
                    xdotool windowfocus --sync "$(window_of $pid)" key space
                else
                    kill -TERM $pid
                fi
                if wait_for 50 process_gone $pid; then
                    expect_status $pid "$([ $ending = key ] && echo 0 || echo 143)" "$what"
                else
                    fail "$what" "still running 5 seconds after the $ending"
                    kill -9 $pid
                fi
                own_words_only "$what" "$work/err"
                [ -s "$work/err" ] && fail "$what" "it wrote: $(cat "$work/err")"
            done
        done
        ;;
    x-silent | x-closing)
        # A display number of the test's own, with nothing else there.
        socket="/tmp/.X11-unix/X$display"
        [ -e "$socket" ] && { echo "display :$display is taken"; exit 1; }
        unanswering "$socket" "${part#x-}" "$part"
        trap 'rm -f "$socket"; cleanup' EXIT
        if [ $part = x-silent ]; then
            reported "$part" "the X display :$display does not answer" DISPLAY=":$display"
        else
            reported "$part" "the X display :$display closed the connection unasked" DISPLAY=":$display"
        fi
        ;;
    x-refused)
        needs xauth
        # A server that wants a cookie, and a user whose cookie is another.
        xauth -f "$work/server-auth" add ":$display" . 0123456789abcdef0123456789abcdef 2>/dev/null
        xauth -f "$work/user-auth" add ":$display" . fedcba9876543210fedcba9876543210 2>/dev/null
        Xvfb ":$display" -auth "$work/server-auth" -nolisten tcp -screen 0 640x480x24 \
            >"$work/xvfb.log" 2>&1 &
        started $!
        wait_for 100 test -S "/tmp/.X11-unix/X$display" || { fail "$part" "no Xvfb"; exit $failures; }
        DISPLAY=":$display" XAUTHORITY="$work/server-auth" wait_for 100 xdpyinfo >/dev/null 2>&1
        reported "$part" "the X display :$display turned the connection away" DISPLAY=":$display" \
            XAUTHORITY="$work/user-auth"
        ;;
    wayland-*)
        runtime="$work/runtime"
        mkdir -m 700 "$runtime"
        case $part in
        wayland-silent)
            unanswering "$runtime/wayland-9" silent "$part"
            reported "$part" "the Wayland display wayland-9 does not answer" \
                XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY=wayland-9
            ;;
        wayland-closing)
            unanswering "$runtime/wayland-9" closing "$part"
            reported "$part" "the Wayland display $runtime/wayland-9 closed the connection unasked" \
                WAYLAND_DISPLAY="$runtime/wayland-9"
            ;;
        wayland-seatless)
            needs weston
            XDG_RUNTIME_DIR="$runtime" weston --no-config --backend=headless-backend.so \
                --socket=wayland-9 >"$work/weston.log" 2>&1 &
            started $!
            wait_for 100 test -S "$runtime/wayland-9" || { fail "$part" "no weston"; cat "$work/weston.log"; exit $failures; }
            reported "$part" "the Wayland display wayland-9 has no seat" \
                XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY=wayland-9
            ;;
        wayland-no-runtime-dir)
            reported "$part" "the Wayland display wayland-9 names a socket in XDG_RUNTIME_DIR" \
                WAYLAND_DISPLAY=wayland-9
            ;;
        esac
        ;;
    shm-missing)
        start_xvfb "$display" 1024x768 -extension MIT-SHM
        $in_env DISPLAY="$DISPLAY" "$zarnline" </dev/null >"$work/out" 2>"$work/err" &
        pid=$!
        started $pid
        wait_for 100 window_of $pid >/dev/null || fail "$part" "no window"
        shot_passes() { xwd -silent -id "$(window_of $pid)" >"$work/shot.xwd" && python3 "$here/picture_check.py" "$work/shot.xwd" >"$work/check" 2>&1; }
        wait_for 100 shot_passes || fail "$part" "picture: $(cat "$work/check")"
        kill -TERM $pid
        expect_status $pid 143 "$part"
        [ -s "$work/err" ] && fail "$part" "it wrote: $(cat "$work/err")"
        ;;
    wm-stalled)
        needs openbox
        start_xvfb "$display" 1024x768
        openbox --sm-disable --config-file /dev/null --startup "touch $work/openbox-ready" \
            >"$work/openbox.log" 2>&1 &
        openbox=$!
        started $openbox
        wait_for 300 test -e "$work/openbox-ready" || { fail "$part" "no openbox"; exit $failures; }
        kill -STOP $openbox
        for module in x11 sdl; do
            driver=""
            [ "$module" = sdl ] && driver="SDL_VIDEODRIVER=x11"
            what="$part $module"
            $in_env DISPLAY="$DISPLAY" $driver "$zarnline" </dev/null >"$work/out" 2>"$work/err" &
            pid=$!
            started $pid
            # Its window made, and the map asked of the window manager.
            asked_map() { xdotool search --pid $pid >/dev/null 2>&1; }
            wait_for 100 asked_map || fail "$what" "no window made"
            kill -TERM $pid
            if wait_for 50 process_gone $pid; then
                expect_status $pid 143 "$what"
            else
                fail "$what" "still running 5 seconds after SIGTERM"
                kill -9 $pid
            fi
            [ -s "$work/err" ] && fail "$what" "it wrote: $(cat "$work/err")"
        done
        kill -CONT $openbox
        ;;
    *)
        fail "$part" "no such part"
        ;;
    esac
done
exit $failures
