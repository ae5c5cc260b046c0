#!/bin/sh
# Builds the key decoder's fuzz target with clang's libFuzzer and runs it briefly.
# Exits non-zero when the fuzzer finds a crash. Usage: tests/fuzz/run.sh [seconds]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
seconds=${1:-20}
cxx=${CXX_FUZZ:-clang++-14}
if ! command -v "$cxx" >/dev/null 2>&1; then
    echo "fuzz: $cxx not found" >&2
    exit 1
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$cxx" -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all \
    -I"$root" "$here/key_decoder_fuzz.cpp" "$root/console/terminal/key_decoder.cpp" \
    -o "$work/key_decoder_fuzz"
mkdir -p "$work/corpus"
printf '\033[1;5C' >"$work/corpus/csi"
printf '\033OP\033\033[15~' >"$work/corpus/ss3"
printf '\342\226\200\303' >"$work/corpus/utf8"
cd "$work"
./key_decoder_fuzz -max_total_time="$seconds" -max_len=256 corpus
