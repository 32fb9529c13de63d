#!/usr/bin/env bash
# GUI tests: the real application under Xvfb, driven by WebKitWebDriver.
#
# Adding a GUI test: write tests/gui/<topic>.test.mjs with node's test
# runner (`import { test } from "node:test"`), start the application with
# `const app = await startApp(t)` from ./lib/harness.mjs (a fresh
# XDG_DATA_HOME, its own WebKitWebDriver on a free port, closed when the test
# ends) and use app.invoke(name, args), app.exec(script, ...args),
# app.execAsync(...), app.windowHandles() and the like; see harness.mjs.
# Loopback servers the test needs listen on 127.0.0.1 with port 0. Every
# *.test.mjs here runs, one file at a time (they share one display), or only
# the files named: tests/gui/run.sh journey_first_run.test.mjs
#
# Starts its own Xvfb on a free display and openbox on it, so several runs
# can go on at once. Exits non-zero when a test fails and ends with the line
# "N passed, N failed".
set -uo pipefail
cd "$(dirname "$0")"
ROOT="$(cd ../.. && pwd)"
. "$ROOT/scripts/node-env.sh"
export ZORVIK_BINARY="${ZORVIK_BINARY:-$ROOT/${BUILD_DIR:-build}/zorvik}"
if [ ! -x "$ZORVIK_BINARY" ]; then
  echo "GUI tests: $ZORVIK_BINARY is missing; build first"
  echo "0 passed, 1 failed"
  exit 1
fi

WORK="$(mktemp -d /tmp/zorvik-gui.XXXXXX)"
XVFB_PID=""
WM_PID=""
cleanup() {
  [ -n "$WM_PID" ] && kill "$WM_PID" 2>/dev/null
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$WORK"
}
trap cleanup EXIT

# Xvfb picks a free display number and writes it to the given descriptor.
exec 3>"$WORK/display"
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp >"$WORK/xvfb.log" 2>&1 &
XVFB_PID=$!
exec 3>&-
for _ in $(seq 1 100); do
  [ -s "$WORK/display" ] && break
  sleep 0.1
done
if [ ! -s "$WORK/display" ]; then
  echo "GUI tests: Xvfb did not start"; cat "$WORK/xvfb.log"
  echo "0 passed, 1 failed"
  exit 1
fi
export DISPLAY=":$(head -n1 "$WORK/display")"
openbox --sm-disable >"$WORK/openbox.log" 2>&1 &
WM_PID=$!
# Wait until the window manager owns the screen, so fullscreen requests are
# answered.
for _ in $(seq 1 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.1
done

# The files named on the command line (paths relative to tests/gui), else
# every test file.
if [ "$#" -gt 0 ]; then TESTS=("$@"); else TESTS=(./*.test.mjs); fi

# A session bus keeps GLib and WebKit from probing for one.
if command -v dbus-run-session >/dev/null 2>&1; then RUNNER=(dbus-run-session --); else RUNNER=(); fi
"${RUNNER[@]}" node --test --test-concurrency=1 \
  --test-reporter=spec --test-reporter-destination=stdout \
  --test-reporter=tap --test-reporter-destination="$WORK/results.tap" \
  "${TESTS[@]}"
status=$?

passed=$(grep -E '^# pass [0-9]+' "$WORK/results.tap" | awk '{print $3}' | tail -n1)
failed=$(grep -E '^# fail [0-9]+' "$WORK/results.tap" | awk '{print $3}' | tail -n1)
passed=${passed:-0}
failed=${failed:-0}
if [ "$status" -ne 0 ] && [ "$failed" -eq 0 ]; then failed=1; fi
echo "$passed passed, $failed failed"
exit $status
