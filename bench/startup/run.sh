#!/usr/bin/env bash
# Runs the start-up benchmark on its own Xvfb display (after a build):
#   bench/startup/run.sh [runs] [earlier zorvik binary, measured in the same rounds]
#   ZORVIK_COMPOSITING=always bench/startup/run.sh    # another compositing policy for both windows
set -euo pipefail
cd "$(dirname "$0")/../.."
BUILD_DIR="${BUILD_DIR:-build}"
cmake --build "$BUILD_DIR" --target zorvik bench_zorvik_standin bench_bare_webview >/dev/null
exec xvfb-run -a -s "-screen 0 1920x1080x24" \
  node bench/startup/run.mjs "$BUILD_DIR/zorvik" "$BUILD_DIR/bench_bare_webview" "${1:-5}" \
  "$BUILD_DIR/bench_zorvik_standin" ${2:+"$2"}
