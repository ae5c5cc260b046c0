#!/bin/sh
# Installs the build into a scratch DESTDIR as a packager would, with the prefix /usr, and
# checks what lands there: exactly the expected files; desktop entries, AppStream metadata, the
# screen saver settings and the manual pages valid by their own tools; the screen saver link
# reaching the installed program; every icon its directory's size.
# Usage: installed_tree.sh BUILD_DIR EXPECTED_FILE_LIST. Exit 77 when a checking tool is missing.
set -u
build_dir=$1
expected=$2
for tool in desktop-file-validate appstreamcli xmllint mandoc; do
    command -v $tool >/dev/null 2>&1 || { echo "$tool not found: skipped"; exit 77; }
done
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

DESTDIR=$root cmake --install "$build_dir" --prefix /usr >"$root.log" 2>&1 ||
    { cat "$root.log"; rm -f "$root.log"; exit 1; }
rm -f "$root.log"
(cd "$root" && find . ! -type d | sed 's|^\./|/|' | sort) >"$root.list"
diff -u "$expected" "$root.list" || fail "the installed files are not the expected ones"
rm "$root.list"

for file in $(find "$root" -name '*.desktop'); do
    desktop-file-validate "$file" | grep -v ': hint: ' | grep . && fail "$file"
done
for file in "$root"/usr/share/metainfo/*.xml; do
    appstreamcli validate --no-net "$file" >/dev/null || { appstreamcli validate --no-net "$file"; fail "$file"; }
done
xmllint --noout "$root"/usr/share/xscreensaver/config/*.xml "$root"/usr/share/metainfo/*.xml ||
    fail "XML"
for page in "$root"/usr/share/man/man6/*.6.gz; do
    mandoc -Tlint "$page" || fail "$page"
done

link=$root/usr/libexec/xscreensaver/zarnline
[ -L "$link" ] && [ "$(readlink "$link")" = ../../games/zarnline ] && [ -x "$link" ] ||
    fail "the screen saver link does not reach /usr/games/zarnline"
# MATE runs the program by the full path its entry names, with -root as xscreensaver's do.
exec_line=$(sed -n 's/^Exec=//p' "$root/usr/share/applications/screensavers/zarnline.desktop")
[ "$exec_line" = "/usr/libexec/xscreensaver/zarnline --root" ] || fail "MATE runs: $exec_line"

# A PNG's width and height stand in bytes 17 to 24, big-endian.
for icon in "$root"/usr/share/icons/hicolor/*/apps/*.png; do
    size=$(basename "$(dirname "$(dirname "$icon")")")
    got=$(od -An -tu1 -j16 -N8 "$icon" | awk '{ printf "%dx%d", $3 * 256 + $4, $7 * 256 + $8 }')
    [ "$got" = "$size" ] || fail "$icon is $got"
done

[ $failures -eq 0 ] && echo "installed tree as expected"
[ $failures -eq 0 ]
