#!/usr/bin/env bash
# Builds the fuzz targets of the file readers with clang (libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) in build-fuzz/, then runs every target at once for the given
# number of seconds (default 30) on a copy of its seed corpus, so that the corpus in fuzz/corpus/
# is never changed by a run. Fails when any target finds a crash, a hang, an allocation no input
# of this size needs, or a broken invariant; the input that did it is kept in
# build-fuzz/artifacts/ and the target's log is printed. SWIFT_FUZZ_BUILD names another build
# directory.
#   scripts/fuzz.sh [seconds] [target ...]     targets: notch_list ini dat pks swf_header
#                                               design_file
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-30}
[[ "$seconds" =~ ^[1-9][0-9]*$ ]] || { echo "usage: $0 [seconds] [target ...]" >&2; exit 2; }
shift $(($# > 0 ? 1 : 0))
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(notch_list ini dat pks swf_header design_file)

build="${SWIFT_FUZZ_BUILD:-$root/build-fuzz}"
cmake -S "$root" -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DSWIFT_FUZZ=ON -DSWIFT_BUILD_GUI=OFF -DSWIFT_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target "${targets[@]/#/fuzz_}"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
artifacts="$build/artifacts"
mkdir -p "$artifacts"
# -timeout: a reader that has not ended within 10 s on a few kilobytes hangs.
# -malloc_limit_mb: every reader takes memory in proportion to the bytes it was given, so one
# allocation of 64 MB for an input of a few kilobytes is a fault.
declare -A pids
for t in "${targets[@]}"; do
  cp -r "$root/fuzz/corpus/$t" "$work/$t"
  "$build/fuzz/fuzz_$t" "$work/$t" -dict="$root/fuzz/dict/$t.dict" \
    -max_total_time="$seconds" -timeout=10 -malloc_limit_mb=64 -print_final_stats=1 \
    -artifact_prefix="$artifacts/$t-" >"$work/$t.log" 2>&1 &
  pids[$t]=$!
done

failed=0
for t in "${targets[@]}"; do
  if wait "${pids[$t]}"; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/$t.log")
    rss=$(sed -n 's/^stat::peak_rss_mb: *//p' "$work/$t.log")
    echo "fuzz_$t: ${runs:-?} inputs in ${seconds} s, no fault (peak ${rss:-?} MB)"
  else
    failed=1
    echo "fuzz_$t: FAULT (input kept in $artifacts/)" >&2
    tail -n 60 "$work/$t.log" >&2
  fi
done
exit "$failed"
