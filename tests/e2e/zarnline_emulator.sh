#!/bin/sh
# zarnline in a real terminal emulator under an X server of its own, run as over ssh (no
# DISPLAY for the program): it draws real pixels, a screenshot shows what it sent, a key ends
# it with status 0, and the terminal's modes are as they were.
# Usage: zarnline_emulator.sh xterm|mlterm|kitty|foot DISPLAY_NUMBER ZARNLINE TERMINAL_PICTURE
# (foot, a Wayland terminal, under weston nested in the X server)
set -u
emulator=${1:?usage: zarnline_emulator.sh EMULATOR DISPLAY ZARNLINE TERMINAL_PICTURE}
display=$2
zarnline=$3
picture=$4
. "$(dirname "$0")/window_harness.sh"
needs "$emulator" import xdotool script
start_xvfb "$display" 1024x768

# The program's pid is the shell's that script starts, which becomes the program.
inner="unset DISPLAY; stty -g >$work/before; $picture size >$work/size
script -qfc 'echo \$\$ >$work/pid; exec $zarnline' $work/typescript
status=\$?; stty -g >$work/after; echo \$status >$work/status"
case $emulator in
xterm)
    xterm -geometry 100x36+0+0 -bg black -fg white -xrm 'XTerm*internalBorder: 0' \
        -xrm 'XTerm*allowSendEvents: true' -ti vt340 -xrm 'XTerm*numColorRegisters: 256' \
        -xrm 'XTerm*decTerminalID: vt340' -e sh -c "$inner" &
    mark='P0;1;0q'
    ;;
mlterm)
    mlterm --geometry=100x36+0+0 --bg=black --fg=white --border=0 --sb=false -e sh -c "$inner" &
    mark='P0;1;0q'
    ;;
kitty)
    LIBGL_ALWAYS_SOFTWARE=1 kitty --config NONE -o initial_window_width=800 \
        -o initial_window_height=600 -o window_padding_width=0 -o background=black \
        -o placement_strategy=top-left -o enable_audio_bell=no sh -c "$inner" &
    mark='_Ga=T'
    ;;
foot)
    # A Wayland terminal: under weston, whose X11 backend is a window of the X server.
    needs weston
    export XDG_RUNTIME_DIR="$work/run" WAYLAND_DISPLAY="emu-$display"
    mkdir -m 700 "$XDG_RUNTIME_DIR"
    weston --backend=x11-backend.so --use-pixman --socket="$WAYLAND_DISPLAY" --width=1024 \
        --height=768 --shell=kiosk-shell.so --idle-time=0 --no-config >"$work/weston.log" 2>&1 &
    started $!
    wait_for 100 test -S "$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY" ||
        { echo "weston did not start"; exit 1; }
    foot -o pad=0x0 -o colors.background=000000 sh -c "unset WAYLAND_DISPLAY; $inner" \
        >"$work/foot.log" 2>&1 &
    mark='P0;1;0q'
    ;;
*) echo "no such emulator: $emulator"; exit 2 ;;
esac
terminal=$!
started $terminal

drawn() { grep -q "$mark" "$work/typescript" 2>/dev/null; }
bigger() { [ "$(wc -c <"$work/typescript")" -gt "$1" ]; }
wait_for 200 test -s "$work/pid" || { fail start "zarnline did not start"; exit 1; }
pid=$(cat "$work/pid")
wait_for 200 drawn || { fail draw "no $emulator pixels in what it wrote"; exit 1; }
size=$(wc -c <"$work/typescript")
wait_for 100 bigger $((size + 20000)) || fail animate "it did not go on drawing"

# Held still, the terminal catches up with everything written; then it is photographed.
settled() {
    now=$(wc -c <"$work/typescript")
    [ "$now" = "${last:-}" ] && return 0
    last=$now
    return 1
}
# script stops itself when its program stops: both go on.
go_on() { kill -CONT "$pid" "$(ps -o ppid= -p "$pid")"; }
# Stopped in the middle of writing a picture, it has given the terminal nothing whole to show:
# it goes on until the next stop falls between pictures.
hold_still() {
    kill -STOP "$pid"
    last=""
    wait_for 50 settled
    "$picture" whole "$work/typescript"
}
tries=1
until hold_still; do
    [ $tries -lt 20 ] || { fail stop "every stop fell inside a picture"; break; }
    tries=$((tries + 1))
    go_on
    size=$(wc -c <"$work/typescript")
    wait_for 50 bigger "$size"
done
set -- $(cat "$work/size")
shot_size="${3}x${4}"
# The emulator draws what it has read a frame or so later: photographed until two shots agree.
photographed() {
    import -window root -crop "$shot_size+0+0" -depth 8 "ppm:$work/shot.ppm" || return 1
    cmp -s "$work/shot.ppm" "$work/previous.ppm" && return 0
    cp "$work/shot.ppm" "$work/previous.ppm"
    return 1
}
wait_for 50 photographed
"$picture" compare "$work/typescript" "$work/shot.ppm" "$@" ||
    { fail picture "the screen does not show what it was sent"; cp "$work/shot.ppm" /tmp/zarnline_$emulator.ppm 2>/dev/null; }
go_on

if [ "$emulator" = foot ]; then
    # Keys reach foot through weston's window, which a click gives the focus.
    window=$(xwininfo -root -children | awk '/"Weston Compositor/ { print $1 }')
    xdotool mousemove --window "$window" 100 100 click 1 key q
else
    window=$(xdotool search --onlyvisible --pid "$terminal" 2>/dev/null | tail -n 1)
    xdotool key --window "$window" q
fi
wait_for 50 test -s "$work/status" || fail key "a key did not end it"
[ "$(cat "$work/status" 2>/dev/null)" = 0 ] || fail status "exit status $(cat "$work/status")"
cmp -s "$work/before" "$work/after" || fail modes "stty -g differs after the run"
exit $failures
