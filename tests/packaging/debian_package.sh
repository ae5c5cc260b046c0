#!/bin/sh
# Builds the Debian package with CPack into OUTPUT_DIR and has lintian check it: no error and
# no warning.
# Usage: debian_package.sh BUILD_DIR OUTPUT_DIR. Exit 77 when lintian is missing.
set -u
build_dir=$1
output_dir=$2
command -v lintian >/dev/null 2>&1 || { echo "lintian not found: skipped"; exit 77; }
rm -rf "$output_dir"
mkdir -p "$output_dir"
cpack -G DEB --config "$build_dir/CPackConfig.cmake" -B "$output_dir" >"$output_dir/cpack.log" 2>&1 ||
    { cat "$output_dir/cpack.log"; exit 1; }
package=$(ls "$output_dir"/*.deb)
dpkg-deb --info "$package" | sed -n '/Package:/,$p'
report=$(lintian --tag-display-limit 0 "$package" 2>&1 | grep -v 'running with root privileges')
echo "$report"
if echo "$report" | grep -q '^[EW]: '; then
    echo "FAIL: lintian reports errors or warnings"
    exit 1
fi
echo "$package: no lintian error or warning"
