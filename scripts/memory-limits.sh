#!/usr/bin/env bash
# Runs `swiftgen design` at large sizes under a sweep of address-space limits (prlimit --as) and
# fails when any run ends otherwise than with the file or with "not enough memory" and exit 1, or
# leaves anything behind after a failure. The small sizes are swept by the test suite
# (LimitsCliTest); these take seconds and hundreds of MB each, so run them one at a time.
#   scripts/memory-limits.sh [points ...]        default: 8M 16M 32M 64M
# SWIFT_BUILD_DIR names another build directory than build/; SWIFT_LIMIT_STEP_MB the step of
# the sweep (default 50).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
swiftgen="${SWIFT_BUILD_DIR:-$root/build}/cli/swiftgen"
[ -x "$swiftgen" ] || { echo "no $swiftgen: build first" >&2; exit 2; }
step=${SWIFT_LIMIT_STEP_MB:-50}
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(8M 16M 32M 64M)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
for points in "${sizes[@]}"; do
  samples=$(( ${points%M} * 1048576 ))
  # From well below what the design needs to a little above it: 24 bytes a sample at the top.
  top=$(( samples * 24 / 1000000 + 300 ))
  for ((mb = 50; mb <= top; mb += step)); do
    mkdir -p "$work/out"
    status=0
    prlimit --as=$((mb * 1000000)) "$swiftgen" design --points "$points" --bandwidth 10000 \
      --notch-freq 1:100 --no-design -o "$work/out/o.swf" >/dev/null 2>"$work/err" || status=$?
    verdict=ok
    if [ "$status" -eq 0 ]; then
      [ -f "$work/out/o.swf" ] || verdict="exit 0 without a file"
    elif [ "$status" -ne 1 ]; then
      verdict="exit $status: $(tail -c 200 "$work/err")"
    elif ! grep -qi "not enough memory" "$work/err"; then
      verdict="exit 1 without \"not enough memory\": $(tail -c 200 "$work/err")"
    elif [ -n "$(ls -A "$work/out")" ]; then
      verdict="left $(ls -A "$work/out" | tr '\n' ' ')"
    fi
    printf '%-4s %5d MB  exit %-3d %s\n' "$points" "$mb" "$status" "$verdict"
    [ "$verdict" = ok ] || failed=1
    rm -rf "$work/out"
  done
done
exit $failed
