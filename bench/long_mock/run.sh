#!/usr/bin/env bash
# Memory over a long mock exam, on its own Xvfb display (after a build):
#   bench/long_mock/run.sh [questions]
#   ZORVIK_COMPOSITING=always bench/long_mock/run.sh    # another compositing policy
set -euo pipefail
cd "$(dirname "$0")/../.."
BUILD_DIR="${BUILD_DIR:-build}"
cmake --build "$BUILD_DIR" --target zorvik sample_server pack_builder >/dev/null
export ZORVIK_BINARY="$PWD/$BUILD_DIR/zorvik"
if command -v dbus-run-session >/dev/null 2>&1; then RUNNER=(dbus-run-session --); else RUNNER=(); fi
exec xvfb-run -a -s "-screen 0 1920x1080x24" "${RUNNER[@]}" node bench/long_mock/run.mjs "${1:-300}"
