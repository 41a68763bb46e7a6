#!/bin/sh
# Walks the window with the randomized operator for as long as asked, fresh seeds each run,
# and prints every failing seed with the steps that reproduce it.
#   scripts/operator-walk.sh [seconds] [steps per walk] [first seed] [largest data points]
# The largest data points (e.g. 8388608 for 8M, 67108864 for 64M) let the walk pick sizes up to
# them as often as the small ones: a long walk at large sizes, where the m/z axis meets its
# limits. Keep such sizes to one walk at a time: 64M takes gigabytes.
# Builds the walk in build/ if needed. Exit status 1 when a seed failed.
set -e
here=$(cd "$(dirname "$0")/.." && pwd)
build="${SWIFT_BUILD_DIR:-$here/build}"
if [ ! -d "$build" ]; then cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Release; fi
cmake --build "$build" --target operator_walk -j"${JOBS:-4}" >/dev/null
set -- --seconds "${1:-60}" --steps "${2:-400}" ${3:+--first-seed "$3"} ${4:+--size "$4"}
exec "$build/tests/walk/operator_walk" "$@"
