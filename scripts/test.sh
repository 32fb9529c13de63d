#!/usr/bin/env bash
# Runs every test suite after a build: native unit and integration tests
# (ctest), the page's tests, the GUI tests under Xvfb, the sanitizer and
# fuzz runs (tests/sanitizers/run.sh) and the Debian package's checks
# (tests/package/check_deb.sh: a release build packaged twice and compared
# byte for byte, lintian, the desktop entry and AppStream validators).
# Exits non-zero when any suite fails, after running all of them, and ends
# with each runner's closing line and one line that adds them up.
set -uo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${BUILD_DIR:-build}"
status=0
LOG="$(mktemp /tmp/zorvik-tests.XXXXXX)"
trap 'rm -f "$LOG"' EXIT

echo "== native tests (ctest)"
(cd "$BUILD_DIR" && ctest --output-on-failure -j"$(nproc)") 2>&1 | tee -a "$LOG" || status=1

if [ -f ui/package.json ] && grep -q '"test"' ui/package.json; then
  echo "== page tests"
  (cd ui && npm test --silent) 2>&1 | tee -a "$LOG" || status=1
fi

for suite in tests/gui/run.sh tests/sanitizers/run.sh tests/package/check_deb.sh; do
  if [ -x "$suite" ]; then
    echo "== $suite"
    "$suite" 2>&1 | tee -a "$LOG" || status=1
  fi
done

echo "== closing lines"
scripts/test-summary.sh "$LOG" "$status"
exit $status
