#!/bin/sh
# Builds the Debian source package twice as a packager would (dpkg-buildpackage -us -uc, in two
# copies of the tree at different paths, without root) and checks that the two builds give the
# same bytes, that lintian finds nothing in the source package nor in the binary ones, even
# pedantically, that debian/changelog names the project's version, and that the package holds
# the same files as CPack's (CPACK_DIR, when given).
# Usage: debian_source_package.sh SOURCE_DIR VERSION [CPACK_DIR [JOBS]]: JOBS compilers at once
# (all the cores where none is said). Exit 77 when dpkg-buildpackage, debhelper or lintian is
# missing.
set -u
source_dir=$1
version=$2
cpack_dir=${3:-}
jobs=${4:-$(nproc)}
for tool in dpkg-buildpackage dh lintian; do
    command -v "$tool" >/dev/null 2>&1 || { echo "$tool not found: skipped"; exit 77; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

changelog_version=$(dpkg-parsechangelog -l "$source_dir/debian/changelog" -S Version)
[ "$changelog_version" = "$version" ] ||
    fail "debian/changelog says $changelog_version, the project $version"

# The tree as it stands, without build trees or what an earlier package build left, taken once
# so that both builds start from the same files.
tar -C "$source_dir" --exclude='./build*' --exclude='./release' --exclude='./obj-*' \
    --exclude='./.git' --exclude='./debian/zarn-games' --exclude='./debian/.debhelper' \
    -cf "$work/source.tar" .
for place in first "second/further"; do
    mkdir -p "$work/$place/zarn-games"
    tar -C "$work/$place/zarn-games" -xf "$work/source.tar"
    (cd "$work/$place/zarn-games" &&
        DEB_BUILD_OPTIONS="parallel=$jobs" dpkg-buildpackage -us -uc >../build.log 2>&1) ||
        { tail -n 40 "$work/$place/build.log"; fail "dpkg-buildpackage in $place"; exit 1; }
done
for package in "$work"/first/*.deb; do
    name=$(basename "$package")
    cmp -s "$package" "$work/second/further/$name" || fail "$name differs between the two builds"
done
report=$(cd "$work/first" && lintian --pedantic --display-info --tag-display-limit 0 \
    ./*.dsc ./*.changes 2>&1 | grep -v 'running with root privileges')
[ -z "$report" ] || { fail "lintian:"; echo "$report"; }

if [ -n "$cpack_dir" ]; then
    files() { dpkg-deb -c "$1" | awk '$6 != "./" {print $1, $6, $7, $8}' | sort; }
    files "$work/first/zarn-games_${version}_$(dpkg --print-architecture).deb" >"$work/dh.list"
    files "$(ls "$cpack_dir"/*.deb)" >"$work/cpack.list"
    diff "$work/cpack.list" "$work/dh.list" || fail "CPack's package holds other files"
fi
[ $failures -eq 0 ] && echo "the Debian source package builds, the same bytes twice, lintian clean"
exit $failures
