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
. scripts/node-env.sh
BUILD_DIR="${BUILD_DIR:-build}"
status=0
LOG="$(mktemp /tmp/zorvik-tests.XXXXXX)"
trap 'rm -f "$LOG"' EXIT

TIMES="${ZORVIK_STEP_TIMES:-}"
# Runs one suite, adds its output to the log and notes how long it took.
run_suite() {
  local name="$1"; shift
  local start=$SECONDS
  echo "== $name"
  "$@" 2>&1 | tee -a "$LOG" || status=1
  TIMES+="$name: $((SECONDS - start)) s"$'\n'
}

run_suite "native tests (ctest)" bash -c "cd '$BUILD_DIR' && ctest --output-on-failure -j${JOBS:-$(nproc)}"
if [ -f ui/package.json ] && grep -q '"test"' ui/package.json; then
  run_suite "page tests" bash -c "cd ui && npm test --silent"
fi
for suite in tests/gui/run.sh tests/sanitizers/run.sh tests/package/check_deb.sh; do
  [ -x "$suite" ] && run_suite "$suite" "$suite"
done

echo "== time taken"
printf '%s' "$TIMES"
echo "== closing lines"
scripts/test-summary.sh "$LOG" "$status"
exit $status
