#!/usr/bin/env bash
# Builds the page (when ui/ exists and changed since its last build, see
# scripts/build-page.sh) and the native application into build/ (BUILD_DIR
# names another folder; JOBS limits the compiler's parallel jobs).
# The executable embeds ui/dist, or a stand-in page when there is none.
#
#   scripts/build.sh [TARGET...]    every target (the tests too), or only those named
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${BUILD_DIR:-build}"
scripts/build-page.sh
cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}" >/dev/null
TARGETS=()
for target in "$@"; do TARGETS+=(--target "$target"); done
cmake --build "$BUILD_DIR" -j"${JOBS:-$(nproc)}" "${TARGETS[@]}"
