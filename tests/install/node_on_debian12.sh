#!/usr/bin/env bash
# Checks on a plain Debian 12, whose own Node.js is 18, that
# scripts/install-node.sh brings a Node.js the page's tools take and that
# the page builds and its unit tests run with it. Works in a minimal Debian
# 12 root made by mmdebstrap (from the Debian mirror, with Debian's nodejs
# and npm), into which the repository's scripts, ui/, config/ and samples/
# are copied;
# inside, install-node.sh fetches the `node` package from the npm registry,
# then npm ci, the page's build and its unit tests run with it.
#
# Needs root (chroot), mmdebstrap and network access to the Debian mirror
# and the npm registry, and takes several minutes; it is not part of
# scripts/test.sh. Run by hand after changing install-node.sh:
#
#   tests/install/node_on_debian12.sh [ROOT_DIR]
#
# ROOT_DIR is reused when it already holds such a root (faster); otherwise
# a new one is made there (default: a temporary folder, removed at the end).
# Ends with the line "N passed, N failed".
set -uo pipefail
cd "$(dirname "$0")/../.." || exit 1
REPO="$PWD"
TIME_LIMIT="${TIME_LIMIT:-1500}"  # seconds for each step inside the root

passed=0
failed=0
outcome() {
  if [ "$1" -eq 0 ]; then passed=$((passed + 1)); echo "-- $2: passed"
  else failed=$((failed + 1)); echo "-- $2: FAILED"; fi
}
finish() { echo "$passed passed, $failed failed"; [ "$failed" -eq 0 ]; exit $?; }

if [ "$(id -u)" -ne 0 ]; then echo "node_on_debian12: needs root (chroot)"; outcome 1 "root"; finish; fi

ROOT="${1:-}"
KEEP_ROOT=1
if [ -z "$ROOT" ]; then ROOT="$(mktemp -d /tmp/zorvik-debian12.XXXXXX)"; KEEP_ROOT=0; fi
mounted=()
cleanup() {
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do umount -l "${mounted[$i]}" 2>/dev/null; done
  rm -rf "$ROOT/zorvik"
  [ "$KEEP_ROOT" = 1 ] || rm -rf "$ROOT"
}
trap cleanup EXIT

echo "== a Debian 12 root with Debian's nodejs and npm ($ROOT)"
if [ ! -x "$ROOT/usr/bin/npm" ]; then
  command -v mmdebstrap >/dev/null || { echo "node_on_debian12: mmdebstrap is missing (apt-get install mmdebstrap)"; outcome 1 "root"; finish; }
  rmdir "$ROOT" 2>/dev/null
  timeout "$TIME_LIMIT" mmdebstrap --variant=apt --include=nodejs,npm,ca-certificates \
    bookworm "$ROOT" http://deb.debian.org/debian || { outcome 1 "root"; finish; }
fi
chroot "$ROOT" node --version
outcome 0 "root"

for dir in proc dev; do
  mount --bind "/$dir" "$ROOT/$dir" && mounted+=("$ROOT/$dir")
done
cp -L /etc/resolv.conf "$ROOT/etc/resolv.conf"
# A root made by mmdebstrap has no hosts file; an installed system does.
[ -f "$ROOT/etc/hosts" ] || printf '127.0.0.1 localhost\n::1 localhost ip6-localhost\n' >"$ROOT/etc/hosts"
# Certificate authorities this machine adds to Debian's (a network that
# inspects TLS has its own) are added inside the root the same way.
if ls /usr/local/share/ca-certificates/*.crt >/dev/null 2>&1; then
  cp /usr/local/share/ca-certificates/*.crt "$ROOT/usr/local/share/ca-certificates/"
  chroot "$ROOT" update-ca-certificates >/dev/null
fi
mkdir -p "$ROOT/zorvik"
cp -r scripts config samples "$ROOT/zorvik/"
tar -C "$REPO" --exclude=node_modules --exclude=dist --exclude=test-results -cf - ui | tar -C "$ROOT/zorvik" -xf -
inside() { timeout "$TIME_LIMIT" chroot "$ROOT" /usr/bin/env -i HOME=/root PATH=/usr/sbin:/usr/bin:/sbin:/bin bash -c "set -o pipefail; cd /zorvik && $1"; }

echo "== install-node.sh on Debian's Node.js $(chroot "$ROOT" node --version)"
inside 'scripts/install-node.sh'
outcome $? "install-node.sh"
inside '. scripts/node-env.sh && node -e "const [a, b] = process.versions.node.split(\".\").map(Number); process.exit(a > 20 || (a === 20 && b >= 19) ? 0 : 1)" && command -v node'
outcome $? "Node.js 20.19 or later first on PATH"
inside 'scripts/install-node.sh | tail -n 1'
outcome $? "install-node.sh again"

echo "== the page with it"
inside '. scripts/node-env.sh && cd ui && npm ci --no-audit --no-fund --loglevel=error'
outcome $? "npm ci"
inside 'scripts/build-page.sh && test -f ui/dist/index.html'
outcome $? "the page's build"
inside '. scripts/node-env.sh && cd ui && npx vitest run --reporter=dot 2>&1 | tail -n 5'
outcome $? "the page's unit tests"

finish
