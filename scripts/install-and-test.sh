#!/usr/bin/env bash
# One command for a fresh machine: install everything, build, run every test.
set -euo pipefail
cd "$(dirname "$0")/.."
# The time each step took is printed again with the tests' own at the end.
start=$SECONDS
scripts/install-deps.sh
ZORVIK_STEP_TIMES="installing: $((SECONDS - start)) s"$'\n'
start=$SECONDS
scripts/build.sh
ZORVIK_STEP_TIMES+="building: $((SECONDS - start)) s"$'\n'
export ZORVIK_STEP_TIMES
scripts/test.sh
