#!/usr/bin/env bash
# Writes a PNG of the main window, started under a virtual X display.
#   scripts/screenshot.sh [--mz] [--design | --output | --profile | --eject | --history | --series |
#                          --swim-set | --dialog PANEL] [out.png]
#                                       (default: build/swift-designer.png)
# --design makes a small design first (two notches, smoothed), so the graph
# shows a spectrum and the cursors; --profile synthesizes it and pictures its
# "Excitation Profile" dialog instead of the main window; --eject synthesizes it and pictures its
# "Ejection Map" at K = 1000 V p-p; --output synthesizes it with
# "Display Actual Output" on, so the graph shows the output over the design; --history takes the
# smoothing back with Undo and pictures the "Design History" window; --series starts a batch notch
# series of 100 files of 1M samples into a temporary directory after the small design and pictures
# the window while it runs, then cancels it; --swim-set writes a SWIM set of three files into a
# temporary directory and pictures the window after it. Builds the application first if it is not
# there. --mz, before the others, makes the design in m/z at 8M points over 5000 kHz instead (a
# notch m/z 100-1500 at 100 % with a hole at m/z 500-502); "--mz --design" pictures its graph,
# "--mz --profile" its profile in m/z. SWIFT_SCREENSHOT_DELAY_MS sets how long the window is up before the
# picture is taken (default 1500).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${SWIFT_BUILD_DIR:-$root/build}
if [ "${1:-}" = "--mz" ]; then
  export SWIFT_SCREENSHOT_MZ=1
  shift
fi
if [ "${1:-}" = "--design" ]; then
  export SWIFT_SCREENSHOT_DESIGN=1
  shift
elif [ "${1:-}" = "--profile" ]; then
  export SWIFT_SCREENSHOT_PROFILE=1
  shift
elif [ "${1:-}" = "--eject" ]; then
  export SWIFT_SCREENSHOT_EJECT=1
  shift
elif [ "${1:-}" = "--output" ]; then
  export SWIFT_SCREENSHOT_OUTPUT=1
  shift
elif [ "${1:-}" = "--series" ]; then
  series_dir=$(mktemp -d)
  trap 'rm -rf "$series_dir"' EXIT
  export SWIFT_SCREENSHOT_SERIES=$series_dir
  shift
elif [ "${1:-}" = "--swim-set" ]; then
  swim_dir=$(mktemp -d)
  trap 'rm -rf "$swim_dir"' EXIT
  export SWIFT_SCREENSHOT_SWIMSET=$swim_dir
  shift
elif [ "${1:-}" = "--history" ]; then
  export SWIFT_SCREENSHOT_HISTORY=1
  shift
elif [ "${1:-}" = "--dialog" ]; then
  # A dialog by its panel constant (SRESET, CALIB, NOTCHFREQ, ...) after the small design.
  export SWIFT_SCREENSHOT_PANEL=$2
  shift 2
fi
out=${1:-$build/swift-designer.png}
app=$build/app/swift-designer
if [ ! -x "$app" ]; then
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$build" -j"$(nproc)" --target swift-designer
fi
mkdir -p "$(dirname "$out")"
rm -f "$out"
SWIFT_SCREENSHOT="$out" timeout 60 xvfb-run -a -s "-screen 0 1600x1000x24" "$app"
[ -s "$out" ] || { echo "no screenshot written" >&2; exit 1; }
echo "$out"
