#!/usr/bin/env bash
# One command for a fresh machine: install everything, build, run every test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
scripts/test.sh
