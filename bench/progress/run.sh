#!/usr/bin/env bash
# Runs the progress-write benchmark on its own Xvfb display (after a build):
#   bench/progress/run.sh [checks]
set -euo pipefail
cd "$(dirname "$0")/../.."
BUILD_DIR="${BUILD_DIR:-build}"
cmake --build "$BUILD_DIR" --target zorvik >/dev/null
exec xvfb-run -a -s "-screen 0 1920x1080x24" node bench/progress/run.mjs "$BUILD_DIR/zorvik" "${1:-60}"
