#!/usr/bin/env bash
# One command for a fresh machine: install everything, build, start the app.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
exec build/zorvik "$@"
