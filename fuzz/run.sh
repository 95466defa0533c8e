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
#
# The table counts only the inputs this run left (older ones in crashes/NAME
# stay and are not counted). Exit status: 0 when every target ran and left
# none, 1 when one left an input or never ran (no executions in its log).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${BUILD_FUZZ:-$root/build-fuzz}
seconds=600
jobs=4
while getopts "t:j:" option; do
  case $option in
    t) seconds=$OPTARG ;;
    j) jobs=$OPTARG ;;
    *) sed -n 2,20p "$0" >&2; exit 2 ;;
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

# What the targets leave is told from what an earlier run left by its time.
mkdir -p "$out"
stamp=$(mktemp "$out/.run-XXXXXX")
trap 'rm -f "$stamp"' EXIT

run_one() {
  local target=$1
  local corpus=$out/corpus/$target crashes=$out/crashes/$target tmp=$out/tmp/$target
  mkdir -p "$corpus" "$crashes" "$tmp" "$out/logs"
  rm -f "$out/logs/$target.log"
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

status=0
printf '%-16s %14s %8s  %s\n' target executions crashes "crash inputs"
for target in "${targets[@]}"; do
  log=$out/logs/$target.log
  execs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" 2>/dev/null | grep -o '[0-9]*$' || true)
  found=$( { find "$out/crashes/$target" -type f -newer "$stamp" \
    \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' -o -name 'oom-*' \) 2>/dev/null || true; } | wc -l)
  note=
  if ((found)); then note=$out/crashes/$target/; elif [[ -z $execs ]]; then note="never ran: see $log"; fi
  [[ -z $note ]] || status=1
  printf '%-16s %14s %8s  %s\n' "$target" "${execs:-?}" "$found" "$note"
done
exit "$status"
