#!/usr/bin/env bash
# Builds the folder the sample server serves (default build/sample-content)
# from samples/: the server form of every sample exam pack and locale pack,
# the locale catalogue, the public assets and the site configuration.
# Needs a build (build/pack_builder); BUILD_DIR names another build folder.
#
#   scripts/sample-content.sh [OUT_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/node-env.sh
BUILD_DIR="${BUILD_DIR:-build}"
OUT_DIR="${1:-$BUILD_DIR/sample-content}"
if [ ! -x "$BUILD_DIR/pack_builder" ]; then
  echo "sample-content: $BUILD_DIR/pack_builder is missing; run scripts/build.sh first" >&2
  exit 1
fi
exec node tools/sample_server/build_content.mjs --pack-builder "$BUILD_DIR/pack_builder" --out "$OUT_DIR"
