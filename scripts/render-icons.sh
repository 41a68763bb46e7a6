#!/usr/bin/env bash
# Renders the program's scalable icon (packaging/icons/hicolor/scalable/apps/*.svg) into the
# hicolor PNG sizes committed beside it. Run after changing the SVG.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
hicolor=$root/packaging/icons/hicolor
for svg in "$hicolor"/scalable/apps/*.svg; do
  name=$(basename "$svg" .svg)
  for size in 16 22 24 32 48 64 128 256; do
    mkdir -p "$hicolor/${size}x${size}/apps"
    rsvg-convert -w "$size" -h "$size" "$svg" -o "$hicolor/${size}x${size}/apps/$name.png"
  done
done
