#!/usr/bin/env bash
# Builds the page (when ui/ exists and changed since its last build, see
# scripts/build-page.sh) and the native application into build/.
# The executable embeds ui/dist, or a stand-in page when there is none.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${BUILD_DIR:-build}"
scripts/build-page.sh
cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}" >/dev/null
cmake --build "$BUILD_DIR" -j"${JOBS:-$(nproc)}"
