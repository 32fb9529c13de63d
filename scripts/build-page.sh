#!/usr/bin/env bash
# Builds the page into ui/dist (tsc, then vite build) unless nothing it is
# built from changed since the last build: a digest over every file under
# ui/ (its sources, lockfile and configuration, not node_modules, dist or
# test results), config/ (which the page imports) and the installed
# modules' lock is kept beside the modules and compared first.
# Installs the modules first when they are missing. FORCE_PAGE_BUILD=1
# builds in any case.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/node-env.sh
[ -f ui/package.json ] || exit 0
if [ ! -d ui/node_modules ]; then
  (cd ui && npm ci --no-audit --no-fund --loglevel=error)
fi
STAMP=ui/node_modules/.zorvik-page-build

digest() {
  {
    find ui -path ui/node_modules -prune -o -path ui/dist -prune -o -name test-results -prune -o -type f -print0
    find config -type f -print0
    [ -f ui/node_modules/.package-lock.json ] && printf '%s\0' ui/node_modules/.package-lock.json
  } | LC_ALL=C sort -z | xargs -0 sha256sum | sha256sum | cut -d' ' -f1
}

wanted="$(digest)"
if [ "${FORCE_PAGE_BUILD:-0}" != 1 ] && [ -f ui/dist/index.html ] && [ -f "$STAMP" ] \
    && [ "$(cat "$STAMP")" = "$wanted" ]; then
  echo "page: unchanged since the last build (ui/dist kept)"
  exit 0
fi
rm -f "$STAMP"
(cd ui && npm run build --silent)
echo "$wanted" >"$STAMP"
