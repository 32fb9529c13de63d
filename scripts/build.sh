#!/usr/bin/env bash
# Builds the page (when ui/ exists) and the native application into build/.
# The executable embeds ui/dist, or a stand-in page when there is none.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${BUILD_DIR:-build}"
if [ -f ui/package.json ]; then
  if [ ! -d ui/node_modules ]; then
    (cd ui && npm ci --no-audit --no-fund --loglevel=error)
  fi
  (cd ui && npm run build --silent)
fi
cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}" >/dev/null
cmake --build "$BUILD_DIR" -j"$(nproc)"
