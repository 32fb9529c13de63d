#!/usr/bin/env bash
# Short commands beside stalled downloads, against the same commands idle:
#   bench/commands/run.sh [short calls, default 300] [stalled calls, default 70]
set -euo pipefail
cd "$(dirname "$0")/../.."
BUILD_DIR="${BUILD_DIR:-build}"
cmake --build "$BUILD_DIR" -j2 --target bench_short_commands >/dev/null
exec "$BUILD_DIR/bench_short_commands" "${1:-300}" "${2:-70}"
