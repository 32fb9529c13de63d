#!/usr/bin/env bash
# Serving throughput of a pack through the chunk cache and the zorvik-bank
# handler, beside raw reads of its chunk files (after a configure):
#   bench/bank/run.sh [pack MiB] [rounds]
set -euo pipefail
cd "$(dirname "$0")/../.."
BUILD_DIR="${BUILD_DIR:-build}"
cmake --build "$BUILD_DIR" --target bench_bank_serving >/dev/null
exec "$BUILD_DIR/bench_bank_serving" "$@"
