#!/usr/bin/env bash
# Set-up, build, and run every test: in the release build (then the checks of what an
# installation and the package hold), then in a build with AddressSanitizer and
# UndefinedBehaviorSanitizer (build-asan/), then every file reader's fuzz target for a short
# fixed time.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
"$root/scripts/build.sh"
export QT_QPA_PLATFORM=offscreen
cd "$root/build"
ctest --output-on-failure -j"$(nproc)" --timeout 300
# What an installation and the Debian package hold, from the release build just made.
"$root/scripts/check-install.sh"

# -O1 with line tables only: reports still give file and line, and the build takes about half
# the time of -O2 -g while the tests run as fast.
cmake -S "$root" -B "$root/build-asan" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1" -DSWIFT_SANITIZE=ON -DSWIFT_BUILD_BENCH=OFF \
      >/dev/null
cmake --build "$root/build-asan" -j"$(nproc)"
cd "$root/build-asan"
# A test labelled slow_under_asan runs only in the release build: give the label only to a
# test that takes minutes here, and say why beside it.
ASAN_OPTIONS=detect_stack_use_after_return=1:check_initialization_order=1 \
UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --output-on-failure -j"$(nproc)" --timeout 300 -LE slow_under_asan

"$root/scripts/fuzz.sh" 30
