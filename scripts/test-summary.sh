#!/usr/bin/env bash
# Prints the closing lines of the test runners found in a log (ctest,
# Vitest, node's test runner through tests/gui/run.sh) and then one line
# "tests: N passed, N failed" that adds them up.
#   scripts/test-summary.sh <log> [exit status of the run]
# A failed run whose runners reported no failure (a suite that crashed or
# never started) counts one failure, so the total never reads as green.
set -uo pipefail
LOG="$1"
STATUS="${2:-0}"
sed 's/\x1b\[[0-9;]*[A-Za-z]//g' "$LOG" | awk -v status="$STATUS" '
  # ctest: "100% tests passed, 0 tests failed out of 161"
  / tests passed, [0-9]+ tests failed out of [0-9]+/ {
    print
    n = split($0, w, " ")
    for (i = 1; i <= n; i++) {
      if (w[i] == "failed" && w[i - 1] == "tests") f = w[i - 2]
      if (w[i] == "of") t = w[i + 1]
    }
    passed += t - f; failed += f; next
  }
  # Vitest: "Tests  2 failed | 430 passed | 1 skipped (433)"
  /^ *Tests +[0-9]+ (passed|failed|skipped)/ {
    print
    n = split($0, w, /[ |()]+/)
    for (i = 2; i <= n; i++) {
      if (w[i] == "passed") passed += w[i - 1]
      if (w[i] == "failed") failed += w[i - 1]
    }
    next
  }
  # node test runner via tests/gui/run.sh: "11 passed, 0 failed"
  /^[0-9]+ passed, [0-9]+ failed$/ {
    print
    passed += $1; failed += $3; next
  }
  END {
    if (status != 0 && failed == 0) failed = 1
    printf "tests: %d passed, %d failed\n", passed, failed
  }'
