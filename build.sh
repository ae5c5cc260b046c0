#!/usr/bin/env bash
# Sets up a Debian 12 machine for this project, builds it, and runs a program or the tests.
#   ./build.sh run zarnline     (or: ./build.sh run pairDeal)
#   ./build.sh test
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
jobs=$(nproc)

packages=(
    cmake g++ make pkg-config
    libgtest-dev libgmock-dev libbenchmark-dev
    libsdl2-dev zlib1g-dev libncurses-dev console-setup-linux
    tmux screen clang-14 libclang-rt-14-dev
    libx11-dev libxext-dev xvfb x11-utils x11-apps xdotool python3 xscreensaver dbus openbox
    dpkg-dev file lintian desktop-file-utils appstream libxml2-utils mandoc
    xterm mlterm kitty imagemagick locales weston libgl1-mesa-dri
    rxvt-unicode stterm xfce4-terminal foot
)

install_missing() {
    local missing=()
    for package in "${packages[@]}"; do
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

# build DIR [cmake options...]
build() {
    local dir=$1
    shift
    cmake -S "$here" -B "$here/$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
    cmake --build "$here/$dir" -j "$jobs"
}

case "${1:-}" in
run)
    program=${2:-zarnline}
    case "$program" in
    zarnline) path=zarnline/zarnline ;;
    pairDeal) path=pairdeal/pairDeal ;;
    *) echo "usage: $0 run zarnline|pairDeal" >&2; exit 2 ;;
    esac
    install_missing
    build build >&2
    exec "$here/build/$path"
    ;;
test)
    install_missing
    build build -DZARN_WERROR=ON -DZARN_SANITIZE=OFF
    ctest --test-dir "$here/build" --output-on-failure -j "$jobs"
    build build-sanitize -DZARN_WERROR=ON -DZARN_SANITIZE=ON
    ctest --test-dir "$here/build-sanitize" --output-on-failure -j "$jobs"
    ;;
*)
    echo "usage: $0 run zarnline|pairDeal | $0 test" >&2
    exit 2
    ;;
esac
