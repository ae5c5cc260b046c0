#!/bin/sh
# Installs the Debian package with dpkg as a user would, runs the installed pairDeal in a
# terminal (tmux) and checks its layout file, then purges the package again, leaving nothing
# of it behind. One run at a time on the machine, since dpkg is shared.
# Usage: installed_package.sh PACKAGE_DIR. Exit 77 when not root, without tmux, or where the
# package is installed already (it is not ours to remove).
set -u
package_dir=$1
[ "$(id -u)" -eq 0 ] || { echo "not root: skipped"; exit 77; }
package=$(ls "$package_dir"/*.deb 2>/dev/null | head -n 1)
[ -n "$package" ] || { echo "FAIL: no package in $package_dir"; exit 1; }
name=$(dpkg-deb --field "$package" Package)
exec 9>/tmp/zarn-games-dpkg.lock
flock 9
if dpkg-query -W -f='${Status}' "$name" 2>/dev/null | grep -q "ok installed"; then
    echo "$name is installed already: skipped"
    exit 77
fi
e2e_dir="$(dirname "$0")/../e2e" # where the harness finds its basics
. "$e2e_dir/tmux_harness.sh"
# dpkg ARGUMENTS...: dpkg, waiting up to a minute while another program holds its lock.
dpkg_waiting() {
    tries=0
    until dpkg "$@" >"$work/dpkg.log" 2>&1; do
        grep -q 'lock' "$work/dpkg.log" && [ $tries -lt 600 ] || { cat "$work/dpkg.log"; return 1; }
        sleep 0.1
        tries=$((tries + 1))
    done
}
remove() {
    dpkg --purge "$name" >/dev/null 2>&1
    cleanup
}
trap remove EXIT

dpkg_waiting --install "$package" || exit 1
[ -x /usr/games/pairDeal ] && [ -x /usr/libexec/xscreensaver/zarnline ] &&
    [ -f /usr/share/man/man6/pairDeal.6.gz ] || fail install "files missing"

cat >"$work/run.sh" <<SCRIPT
cd "$work"
LANG=C.UTF-8 /usr/games/pairDeal
echo \$? >status
exec sleep 600
SCRIPT
tmux -L "$socket" -f /dev/null new-session -d -s installed -x 80 -y 25 "sh $work/run.sh"
if ended "$work/status" 100; then
    [ "$(cat "$work/status")" = 0 ] || fail run "status $(cat "$work/status")"
    layout=$work/pairDeal.dat
    [ "$(wc -c <"$layout")" -eq 231 ] || fail layout "not 231 bytes"
    [ "$(tr -d '\r' <"$layout" | sort -n | tr -d ' ' | tr '\n' ,)" = "$(seq -s, 1 40)," ] ||
        fail layout "not the values 1 to 40"
    [ "$(grep -c "$(printf '\r')\$" "$layout")" -eq 40 ] || fail layout "not 40 CR LF lines"
else
    fail run "the installed pairDeal did not end"
fi

dpkg_waiting --purge "$name" || fail remove "dpkg --purge failed"
[ ! -e /usr/games/pairDeal ] && [ ! -e /usr/libexec/xscreensaver/zarnline ] ||
    fail remove "files left behind"
[ $failures -eq 0 ] && echo "installed, ran and removed $name"
[ $failures -eq 0 ]
