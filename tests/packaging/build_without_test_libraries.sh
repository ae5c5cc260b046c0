#!/bin/sh
# Configures and builds the programs alone as a user without GoogleTest or Google Benchmark
# would: find_package of either must not be called (CMake is told they are absent).
# Usage: build_without_test_libraries.sh SOURCE_DIR JOBS
set -eu
source_dir=$1
jobs=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cmake -S "$source_dir" -B "$work" -DBUILD_TESTING=OFF \
    -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON \
    >"$work/configure.log" 2>&1 || { cat "$work/configure.log"; exit 1; }
cmake --build "$work" -j "$jobs" >"$work/build.log" 2>&1 || { cat "$work/build.log"; exit 1; }
for program in zarnline/zarnline pairdeal/pairDeal; do
    [ -x "$work/$program" ] || { echo "not built: $program" >&2; exit 1; }
done
for folder in tests bench; do
    [ ! -e "$work/$folder" ] || { echo "configured without being asked: $folder" >&2; exit 1; }
done
echo "both programs built without the test libraries"
