#!/usr/bin/env bash
# One command for a fresh machine: install everything, build, and start the
# application with the sample content served from this machine.
#
#   scripts/install-and-run.sh [--real-servers] [application arguments...]
#
# By default it builds the served folder (scripts/sample-content.sh), starts
# the sample server (build/sample_server) on a free port of 127.0.0.1 and
# points the application's API, content and site origins at it; the server
# ends when the application does. Feedback sent from the application is
# stored under build/sample-feedback/. With --real-servers the application
# talks to its built-in servers instead. SKIP_INSTALL=1 leaves out the
# package installation (for a machine that has everything already).
# It needs a graphical session (the application opens a window).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${BUILD_DIR:-build}"

REAL_SERVERS=0
if [ "${1:-}" = "--real-servers" ]; then
  REAL_SERVERS=1
  shift
fi

if [ "${SKIP_INSTALL:-0}" != 1 ]; then scripts/install-deps.sh; fi

# Only what this command runs is built (the tests are left for
# scripts/build.sh without arguments).
if [ "$REAL_SERVERS" = 1 ]; then
  scripts/build.sh zorvik
  exec "$BUILD_DIR/zorvik" "$@"
fi
scripts/build.sh zorvik sample_server pack_builder

CONTENT_DIR="$BUILD_DIR/sample-content"
FEEDBACK_DIR="$BUILD_DIR/sample-feedback"
LOG="$BUILD_DIR/sample-server.log"
scripts/sample-content.sh "$CONTENT_DIR"
mkdir -p "$FEEDBACK_DIR"

# The server prints its origin as its first line, then one line per request.
"$BUILD_DIR/sample_server" --root "$CONTENT_DIR" --feedback-dir "$FEEDBACK_DIR" --port 0 >"$LOG" 2>&1 &
SERVER_PID=$!
trap 'kill "$SERVER_PID" 2>/dev/null; wait "$SERVER_PID" 2>/dev/null' EXIT
ORIGIN=""
for _ in $(seq 1 100); do
  ORIGIN="$(head -n1 "$LOG" 2>/dev/null || true)"
  case "$ORIGIN" in http://127.0.0.1:*) break ;; esac
  if ! kill -0 "$SERVER_PID" 2>/dev/null; then
    echo "install-and-run: the sample server did not start:" >&2
    cat "$LOG" >&2
    exit 1
  fi
  sleep 0.1
done
case "$ORIGIN" in
  http://127.0.0.1:*) ;;
  *) echo "install-and-run: the sample server did not report its address" >&2; exit 1 ;;
esac
echo "Sample server at $ORIGIN (requests are logged to $LOG, feedback is stored in $FEEDBACK_DIR)"

status=0
ZORVIK_API_URL="$ORIGIN" ZORVIK_CONTENT_ORIGIN="$ORIGIN" ZORVIK_SITE_ORIGIN="$ORIGIN" \
  "$BUILD_DIR/zorvik" "$@" || status=$?
exit "$status"
