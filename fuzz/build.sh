#!/usr/bin/env bash
# Builds the libFuzzer targets of the implode coder with clang++ into
# build-fuzz/ (or $1), with the address and undefined-behaviour sanitizers.
# Not part of the normal build. Run one with, for example:
#   build-fuzz/explode_fuzzer -max_total_time=60 build-fuzz/corpus-explode
# The script also writes a small seed corpus of valid streams.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$root/build-fuzz}
mkdir -p "$out"
flags=(-std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined
       -I "$root/win16/include" -I "$root/win16")
sources=("$root"/win16/dcl/*.cpp)
clang++ "${flags[@]}" "$root/fuzz/explode_fuzzer.cpp" "${sources[@]}" -o "$out/explode_fuzzer"
clang++ "${flags[@]}" "$root/fuzz/roundtrip_fuzzer.cpp" "${sources[@]}" -o "$out/roundtrip_fuzzer"

# Seed: a read size byte, then the public sample stream.
mkdir -p "$out/corpus-explode"
printf '\x00\x00\x04\x82\x24\x25\x8f\x80\x7f' > "$out/corpus-explode/sample"
echo "built $out/explode_fuzzer and $out/roundtrip_fuzzer"
