#!/usr/bin/env bash
# Makes sure a Node.js that the page's build tools take (20.19 or later) is
# at hand; scripts/install-deps.sh runs it. Installs Debian's nodejs and npm
# when either is missing. Debian 12's Node.js is 18: then Debian's npm
# installs the npm registry's `node` package, which brings the Linux build
# of Node.js 20, into .tools/node, and every script that runs the page's
# tools puts it first on PATH (scripts/node-env.sh). Safe to run again.
set -euo pipefail
cd "$(dirname "$0")/.."

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
step() { echo "install-node: $*"; }

if ! command -v node >/dev/null 2>&1 || ! command -v npm >/dev/null 2>&1; then
  step "installing Node.js and npm (apt-get install nodejs npm)"
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q nodejs npm
fi

new_enough() {
  node -e 'const [a, b] = process.versions.node.split(".").map(Number); process.exit(a > 20 || (a === 20 && b >= 19) ? 0 : 1)'
}
. scripts/node-env.sh
if ! new_enough; then
  step "Node.js $(node --version) is older than the page's tools need (20.19);" \
    "installing Node.js 20 from the npm registry into .tools/node"
  npm install --prefix .tools/node --no-audit --no-fund --no-save --loglevel=warn "node@^20.19"
  . scripts/node-env.sh
  if ! new_enough; then
    echo "install-node: the Node.js in .tools/node does not run; the page needs 20.19 or later" >&2
    exit 1
  fi
fi
step "using Node.js $(node --version) ($(command -v node)) with npm $(npm --version)"
