#!/usr/bin/env bash
# Installs a large exam pack from a loopback server and prints the time and
# peak memory beside curl fetching the same chunks (--parallel-immediate) plus
# sha256sum over them on every hardware thread:
#   bench/pack_install/run.sh [pack MiB, default 256] [runs, default 3]
set -euo pipefail
cd "$(dirname "$0")/../.."
BUILD_DIR="${BUILD_DIR:-build}"
cmake --build "$BUILD_DIR" -j2 --target bench_pack_install >/dev/null
exec "$BUILD_DIR/bench_pack_install" "${1:-256}" "${2:-3}"
