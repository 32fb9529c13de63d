# shellcheck shell=bash
# Sourced by the scripts that run Node.js (the page's build and tests, the
# GUI tests, the sample content): when scripts/install-deps.sh had to bring
# a newer Node.js than the system's (Debian 12 ships 18; the page's tools
# need 20.19 or later), it lies under .tools/node and is put first on PATH.
# Also for a shell: `. scripts/node-env.sh` before running npm by hand.
ZORVIK_NODE_BIN="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/.tools/node/node_modules/.bin"
if [ -x "$ZORVIK_NODE_BIN/node" ]; then
  case ":$PATH:" in
    *":$ZORVIK_NODE_BIN:"*) ;;
    *) PATH="$ZORVIK_NODE_BIN:$PATH"; export PATH ;;
  esac
  # Debian's Node.js trusts the system's certificate store; this build
  # carries its own list, so it is given the system's too (a network that
  # inspects TLS adds its authority there).
  if [ -z "${NODE_EXTRA_CA_CERTS:-}" ] && [ -f /etc/ssl/certs/ca-certificates.crt ]; then
    export NODE_EXTRA_CA_CERTS=/etc/ssl/certs/ca-certificates.crt
  fi
fi
