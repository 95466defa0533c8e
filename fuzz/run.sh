#!/usr/bin/env bash
# Runs the fuzz targets at length, side by side, and prints the executions of
# each and what it found. Build them first with fuzz/build.sh.
#
#   fuzz/run.sh [-t SECONDS] [-j JOBS] [TARGET...]
#
# -t: how long each target runs (600 seconds by default); -j: how many run at
# once (4 by default; each takes one core). Without TARGETs, every target of
# fuzz/corpus/ runs. BUILD_FUZZ names the build directory (build-fuzz).
#
# Each target works on a copy of its seed corpus in BUILD_FUZZ/corpus/NAME
# (fuzz/corpus/NAME stays small) with the words of fuzz/dict/NAME.dict when
# there is one, writes the inputs that break it to
# BUILD_FUZZ/crashes/NAME/ and its log to BUILD_FUZZ/logs/NAME.log. An input
# that broke a target belongs, once the fault is mended, in fuzz/corpus/NAME,
# where ./test replays it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${BUILD_FUZZ:-$root/build-fuzz}
seconds=600
jobs=4
while getopts "t:j:" option; do
  case $option in
    t) seconds=$OPTARG ;;
    j) jobs=$OPTARG ;;
    *) sed -n 2,16p "$0" >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
targets=("$@")
if ((${#targets[@]} == 0)); then
  for dir in "$root"/fuzz/corpus/*/; do targets+=("$(basename "$dir")"); done
fi
for target in "${targets[@]}"; do
  [[ -x $out/bin/${target}_fuzzer ]] || { echo "fuzz/run.sh: no $out/bin/${target}_fuzzer (run fuzz/build.sh)" >&2; exit 1; }
done

run_one() {
  local target=$1
  local corpus=$out/corpus/$target crashes=$out/crashes/$target tmp=$out/tmp/$target
  mkdir -p "$corpus" "$crashes" "$tmp" "$out/logs"
  cp -n "$root/fuzz/corpus/$target"/* "$corpus"/ 2>/dev/null || true
  # The scratch machines of the targets live in TMPDIR; what a crash leaves
  # there goes with the next run.
  rm -rf "${tmp:?}"/*
  local dict=()
  [[ -f $root/fuzz/dict/$target.dict ]] && dict=(-dict="$root/fuzz/dict/$target.dict")
  TMPDIR=$tmp "$out/bin/${target}_fuzzer" -max_total_time="$seconds" -print_final_stats=1 \
    -rss_limit_mb=2048 -timeout=20 -artifact_prefix="$crashes/" "${dict[@]}" "$corpus" >"$out/logs/$target.log" 2>&1 || true
}
export -f run_one
export out root seconds
printf '%s\n' "${targets[@]}" | xargs -P "$jobs" -I{} bash -c 'run_one {}'

printf '%-16s %14s %8s  %s\n' target executions crashes "crash inputs"
for target in "${targets[@]}"; do
  log=$out/logs/$target.log
  execs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo "?")
  found=$(find "$out/crashes/$target" -type f \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' -o -name 'oom-*' \) | wc -l)
  printf '%-16s %14s %8s  %s\n' "$target" "${execs:-?}" "$found" "$( ((found)) && echo "$out/crashes/$target/" )"
done
