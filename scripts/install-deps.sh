#!/usr/bin/env bash
# Installs every system package and npm module that building, running and
# testing the application needs, on Debian 12. Safe to run again.
set -euo pipefail
cd "$(dirname "$0")/.."

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

PACKAGES=(
  # build
  build-essential cmake pkg-config clang
  libclang-rt-14-dev  # libFuzzer and the sanitizer runtimes for clang
  libgtk-3-dev libwebkit2gtk-4.1-dev libcurl4-openssl-dev libssl-dev
  zlib1g-dev libbrotli-dev brotli nlohmann-json3-dev
  # tests
  libgtest-dev libgmock-dev libcpp-httplib-dev openssl
  xvfb xauth openbox x11-utils xdotool imagemagick dbus-x11 xdg-utils
  webkit2gtk-driver chromium
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good
  # AAC (.m4a) textbook tracks: the decoder the Debian package recommends
  gstreamer1.0-libav
  # fonts-noto-core holds Noto Sans Thai, Lao, Myanmar, Khmer and Mongolian:
  # the interface draws those scripts with them before any font download
  fonts-noto-cjk fonts-noto-core
  # packaging and its checks (tests/package/check_deb.sh)
  dpkg-dev file lintian desktop-file-utils appstream
)

export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${PACKAGES[@]}" >/dev/null
if ! command -v node >/dev/null 2>&1; then
  $SUDO apt-get install -y -qq nodejs npm >/dev/null
fi
# The page's build tools need Node.js 20.19 or later; Debian 12's own nodejs
# is 18, so say so plainly instead of failing deep inside npm.
if ! node -e 'const [a, b] = process.versions.node.split(".").map(Number); process.exit(a > 20 || (a === 20 && b >= 19) ? 0 : 1)'; then
  echo "install-deps: Node.js $(node --version) is too old; the page needs 20.19 or later" >&2
  exit 1
fi

if [ -f ui/package-lock.json ]; then
  (cd ui && npm ci --no-audit --no-fund --loglevel=error)
fi
