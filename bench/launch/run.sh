#!/usr/bin/env bash
# Launch and click benchmark on its own Xvfb display (after a build):
#   bench/launch/run.sh [runs] [earlier zorvik binary, timed in the same rounds]
# Times launch to the first question painted (resuming a stored mock exam of
# the 300-question building sample pack, and opening practice from home)
# beside a bare WebKitGTK window's start-up in the same run, then answer
# click to checked state painted in practice. Prints figures; sets no limit.
set -euo pipefail
cd "$(dirname "$0")/../.."
BUILD_DIR="${BUILD_DIR:-build}"
cmake --build "$BUILD_DIR" -j4 --target zorvik bench_bare_webview sample_server pack_builder >/dev/null
exec xvfb-run -a -s "-screen 0 1920x1080x24" \
  env ZORVIK_BINARY="$PWD/$BUILD_DIR/zorvik" node bench/launch/run.mjs "$BUILD_DIR/zorvik" "$BUILD_DIR/bench_bare_webview" "${1:-7}" ${2:+"$2"}
