#!/usr/bin/env bash
# Builds the Debian package (zorvik_<version>_<arch>.deb): the page, a
# release build of the executable that embeds it (Debian's hardening flags,
# see CMakeLists.txt), then CPack. Run after scripts/install-deps.sh. The
# package's path is printed at the end; install it with
# `sudo apt install ./<path>`.
#
# Two builds of the same sources give byte-identical packages: every time
# stamp is taken from SOURCE_DATE_EPOCH, by default the date of the latest
# entry of packaging/changelog.
set -euo pipefail
cd "$(dirname "$0")/.."
# Every file and folder of the package is readable by all, whatever the
# builder's own umask (077 would make them the owner's alone, and the
# package would differ from one built elsewhere).
umask 022
BUILD_DIR="${BUILD_DIR:-build-deb}"
SOURCE_DATE_EPOCH="${SOURCE_DATE_EPOCH:-$(dpkg-parsechangelog -l packaging/changelog -S Timestamp)}"
export SOURCE_DATE_EPOCH

scripts/build-page.sh
cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=Release -DZORVIK_BUILD_TESTS=OFF >/dev/null
cmake --build "$BUILD_DIR" -j"${JOBS:-$(nproc)}" --target zorvik zorvik_package_docs
(cd "$BUILD_DIR" && cpack -G DEB >/dev/null)
ls "$(cd "$BUILD_DIR" && pwd)"/zorvik_*.deb
