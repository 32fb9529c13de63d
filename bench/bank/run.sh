#!/usr/bin/env bash
# Pack content, in two benches (after a configure):
# - serving: read_pack_span and the zorvik-bank handler beside raw reads of
#   the chunk files (the handler function alone);
# - delivery: what a page in a real web view receives, a bundle over
#   zorvik-bank and in one command reply, beside a plain fetch of the same
#   bytes from a loopback HTTP server (needs a display; without one it runs
#   under xvfb-run).
#   bench/bank/run.sh [pack MiB] [rounds] [bundle MB]
set -euo pipefail
cd "$(dirname "$0")/../.."
BUILD_DIR="${BUILD_DIR:-build}"
cmake --build "$BUILD_DIR" --target bench_bank_serving bench_bank_delivery >/dev/null
"$BUILD_DIR/bench_bank_serving" "${1:-128}" "${2:-3}"
echo
if [ -n "${DISPLAY:-}" ]; then
  "$BUILD_DIR/bench_bank_delivery" "${3:-10}" "${2:-3}"
else
  xvfb-run -a "$BUILD_DIR/bench_bank_delivery" "${3:-10}" "${2:-3}"
fi
