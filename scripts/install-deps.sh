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
  # https to the npm registry and the application's servers
  ca-certificates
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

# Each step says what it does; apt and npm print their own progress (a
# fresh machine takes several minutes here).
step() { echo "install-deps: $*"; }
export DEBIAN_FRONTEND=noninteractive
step "reading the package lists (apt-get update)"
$SUDO apt-get update -q
step "installing ${#PACKAGES[@]} Debian packages and what they need (apt-get install)"
$SUDO apt-get install -y -q --no-install-recommends "${PACKAGES[@]}"
scripts/install-node.sh
. scripts/node-env.sh

if [ -f ui/package-lock.json ]; then
  step "installing the page's npm modules (npm ci in ui/)"
  (cd ui && npm ci --no-audit --no-fund)
fi
step "done"
