#!/usr/bin/env bash
# Builds the Debian package (zorvik_<version>_<arch>.deb): the page, a
# release build of the executable that embeds it, then CPack. Run after
# scripts/install-deps.sh. The package's path is printed at the end;
# install it with `sudo apt install ./<path>`.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${BUILD_DIR:-build-deb}"

(cd ui && { [ -d node_modules ] || npm ci --no-audit --no-fund --loglevel=error; } && npm run build)
cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=Release -DZORVIK_BUILD_TESTS=OFF
cmake --build "$BUILD_DIR" -j"${JOBS:-$(nproc)}"
(cd "$BUILD_DIR" && cpack -G DEB)
ls "$PWD/$BUILD_DIR"/zorvik_*.deb
