#!/usr/bin/env bash
# Sets up a Debian 12 machine for this project, builds it, and runs a program or the tests.
#   ./build.sh run zarnline     (or: ./build.sh run pairDeal)
#   ./build.sh test
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
# Every core unless told otherwise, through the variables CMake and CTest read themselves.
export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
export CTEST_PARALLEL_LEVEL=${CTEST_PARALLEL_LEVEL:-$CMAKE_BUILD_PARALLEL_LEVEL}

# What building and running the two programs needs (the console font is read at build time).
run_packages=(
    cmake g++ make pkg-config
    libsdl2-dev zlib1g-dev console-setup-linux libx11-dev libxext-dev libxrender-dev
    libxrandr-dev libxss-dev libdbus-1-dev libwayland-dev libncurses-dev
)
# What the tests add: the test libraries and the tools the end-to-end and packaging tests drive.
test_packages=(
    libgtest-dev libgmock-dev libbenchmark-dev
    tmux screen clang-14 libclang-rt-14-dev clang-format-14 ninja-build
    xvfb x11-utils x11-apps xdotool python3 xscreensaver dbus openbox
    dpkg-dev debhelper file lintian desktop-file-utils appstream libxml2-utils mandoc
    xterm mlterm kitty imagemagick locales weston libgl1-mesa-dri
    rxvt-unicode stterm xfce4-terminal foot mate-screensaver python3-dbus python3-gi
    libglib2.0-bin
    gnome-terminal mate-terminal lxterminal sakura terminator tilix guake tilda kgx konsole
    qterminal deepin-terminal alacritty zutty cool-retro-term eterm pterm termit terminology
    yakuake qmlkonsole terminal.app lomiri-terminal-app
)

# install_missing PACKAGE...: installs those of them that are not installed yet.
install_missing() {
    local missing=()
    for package in "$@"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "ok installed" ||
            missing+=("$package")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local as_root=()
    [ "$(id -u)" -eq 0 ] || as_root=(sudo)
    echo "Installing: ${missing[*]}"
    "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
    "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
}

case "${1:-}" in
run)
    program=${2:-zarnline}
    case "$program" in
    zarnline) path=zarnline/zarnline ;;
    pairDeal) path=pairdeal/pairDeal ;;
    *) echo "usage: $0 run zarnline|pairDeal" >&2; exit 2 ;;
    esac
    install_missing "${run_packages[@]}"
    (cd "$here" && cmake --preset programs >/dev/null &&
        cmake --build --preset programs --target "$program") >&2
    exec "$here/build/$path"
    ;;
test)
    install_missing "${run_packages[@]}" "${test_packages[@]}"
    cd "$here"
    # The builds of CMakePresets.json, each configured, built and tested. Release is the plain
    # build at the same -O2 without its debugging information: CI builds it with Clang.
    for preset in plain sanitize; do
        cmake --workflow --preset "$preset"
    done
    ;;
*)
    echo "usage: $0 run zarnline|pairDeal | $0 test" >&2
    exit 2
    ;;
esac
