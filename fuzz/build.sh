#!/usr/bin/env bash
# Builds the libFuzzer targets with clang into build-fuzz/ (or $1): the whole
# project compiled with the address and undefined-behaviour sanitizers and
# the fuzzer's coverage, and one NAME_fuzzer per target of fuzz/CMakeLists.txt.
# Not part of the normal build, which replays the corpora without clang.
# Needs clang and libFuzzer (Debian's clang and libclang-rt-dev, installed
# when missing as ./test installs its packages). fuzz/run.sh runs the targets.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$root/build-fuzz}
"$root/tools/ensure-packages" clang libclang-rt-dev
flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
CC=clang CXX=clang++ cmake -S "$root" -B "$out" -G Ninja -DLV_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
cmake --build "$out" --target fuzzers -j "${JOBS:-8}"
echo "built the fuzz targets in $out/bin (*_fuzzer)"
