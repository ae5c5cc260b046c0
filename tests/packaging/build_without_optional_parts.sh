#!/bin/sh
# Configures and builds the programs with every optional part left out (both window modules,
# Wayland, the session bus): CMake is told that SDL and Xlib are absent, so that any search for
# them fails the configure, and pkg-config must be asked for neither libwayland-client nor
# libdbus. Then checks that nothing links those libraries and that zarnline, with a display
# named, does without a window: it reports where nothing can show it (and says on standard
# error that it has no window) and draws in a terminal (tmux) where there is one. pairDeal needs
# none of them.
# Usage: build_without_optional_parts.sh SOURCE_DIR JOBS. Exit 77 (skipped) without tmux.
set -u
source_dir=${1:?usage: build_without_optional_parts.sh SOURCE_DIR JOBS}
jobs=${2:?usage: build_without_optional_parts.sh SOURCE_DIR JOBS}
command -v tmux >/dev/null 2>&1 || { echo "tmux not found: skipped"; exit 77; }
work=$(mktemp -d)
socket="optional-parts-$$"
trap 'tmux -L "$socket" kill-server >/dev/null 2>&1; rm -rf "$work"' EXIT
failures=0
fail() {
    echo "FAIL: $1"
    failures=$((failures + 1))
}

build=$work/build
cmake -S "$source_dir" -B "$build" -DBUILD_TESTING=OFF -DCMAKE_COMPILE_WARNING_AS_ERROR=ON \
    -DZARN_WITH_X11_WINDOW=OFF -DZARN_WITH_SDL_WINDOW=OFF -DZARN_WITH_WAYLAND=OFF \
    -DZARN_WITH_SESSION_BUS=OFF -DCMAKE_DISABLE_FIND_PACKAGE_SDL2=ON \
    -DCMAKE_DISABLE_FIND_PACKAGE_X11=ON \
    >"$work/configure.log" 2>&1 || { cat "$work/configure.log"; exit 1; }
grep -E '^__pkg_config_checked_(WAYLAND_CLIENT|DBUS)' "$build/CMakeCache.txt" &&
    fail "pkg-config asked for a library of a part left out"
cmake --build "$build" -j "$jobs" >"$work/build.log" 2>&1 || { cat "$work/build.log"; exit 1; }
zarnline=$build/zarnline/zarnline
pairdeal=$build/pairdeal/pairDeal
for program in "$zarnline" "$pairdeal"; do
    [ -x "$program" ] || { echo "not built: $program" >&2; exit 1; }
    needed=$(readelf -d "$program" | grep NEEDED)
    printf '%s\n' "$needed" | grep -Eq 'libSDL2|libX11|libX[a-z]+\.so|libwayland|libdbus' &&
        fail "$(basename "$program") links $(printf '%s\n' "$needed" | tr -s ' \n' ' ')"
done
ls "$build/zarnline/"*.so >/dev/null 2>&1 && fail "a window module was built"

# A display named, and every way to one left out: no module is looked for, and with no terminal
# either the run reports, and says why on standard error.
desktop="DISPLAY=:99 WAYLAND_DISPLAY=wayland-0 SDL_VIDEODRIVER=x11"
env -i PATH=/usr/bin:/bin $desktop "$zarnline" </dev/null >"$work/out" 2>"$work/err"
status=$?
printf '\nIllegal function call in open_graphics_screen\n' >"$work/want"
[ "$status" = 1 ] || fail "headless: exit status $status, not 1"
cmp -s "$work/out" "$work/want" || fail "headless: standard output: $(cat "$work/out")"
printf 'zarnline: no window: this zarnline was built without one and standard output is not a terminal\n' \
    >"$work/want_err"
cmp -s "$work/err" "$work/want_err" || fail "headless: standard error: $(cat "$work/err")"

# The same desktop around a terminal: zarnline draws there, and a key ends it.
cat >"$work/run.sh" <<SCRIPT
env -i PATH=/usr/bin:/bin HOME="$work" LANG=C.UTF-8 TERM=tmux-256color TMUX="\$TMUX" $desktop \
    "$zarnline"
echo \$? >"$work/status.new" && mv "$work/status.new" "$work/status"
exec sleep 600
SCRIPT
env -i PATH=/usr/bin:/bin HOME="$work" tmux -L "$socket" -f /dev/null \
    new-session -d -s run -x 80 -y 25 "sh $work/run.sh"
# within TENTHS COMMAND...: whether COMMAND succeeds within TENTHS tenths of a second.
within() {
    tenths=$1
    shift
    until "$@"; do
        [ "$tenths" -gt 0 ] || return 1
        sleep 0.1
        tenths=$((tenths - 1))
    done
}
shows_banner() { tmux -L "$socket" capture-pane -p -t run | grep -q 'The Zarn Board System'; }
if within 300 shows_banner; then
    tmux -L "$socket" send-keys -t run q
    if within 300 test -s "$work/status"; then
        [ "$(cat "$work/status")" = 0 ] || fail "terminal: exit status $(cat "$work/status")"
    else
        fail "terminal: a key did not end it"
    fi
else
    fail "terminal: nothing drawn: $(tmux -L "$socket" capture-pane -p -t run | head -5)"
fi

# pairDeal, on a terminal that can draw nothing, prints its board as text.
(cd "$work" && env -i PATH=/usr/bin:/bin TERM=dumb script -qec "$pairdeal" /dev/null \
    </dev/null >"$work/pairdeal.out" 2>&1)
status=$?
[ "$status" = 0 ] || fail "pairDeal: exit status $status"
grep -q " 40" "$work/pairdeal.out" || fail "pairDeal: no board: $(head -c 200 "$work/pairdeal.out")"

[ $failures -eq 0 ] && echo "both programs built and ran without the optional parts"
exit $failures
