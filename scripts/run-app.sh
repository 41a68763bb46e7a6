#!/usr/bin/env bash
# Set-up, build, and start the application window.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
"$root/scripts/build.sh"
exec "$root/build/app/swift-designer" "$@"
