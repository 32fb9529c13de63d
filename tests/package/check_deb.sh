#!/usr/bin/env bash
# Builds the Debian package from a build tree (CPack, into a temporary
# folder) and checks what apt will install: the executable with every shared
# library it needs declared, the desktop entry, the icons, and the programs
# that the application starts by name.
# Usage: check_deb.sh <build dir>
set -euo pipefail
BUILD_DIR="$(cd "$1" && pwd)"
WORK="$(mktemp -d /tmp/zorvik-deb.XXXXXX)"
trap 'rm -rf "$WORK"' EXIT

problems=0
problem() { echo "package: $*"; problems=$((problems + 1)); }

if ! (cd "$WORK" && cpack -G DEB --config "$BUILD_DIR/CPackConfig.cmake" -B "$WORK/out" >"$WORK/cpack.log" 2>&1); then
  cat "$WORK/cpack.log"
  echo "package: cpack failed"
  exit 1
fi
DEB="$(ls "$WORK"/out/zorvik_*.deb)"
echo "built $(basename "$DEB") ($(du -h "$DEB" | cut -f1))"

[ "$(dpkg-deb -f "$DEB" Package)" = zorvik ] || problem "package name is not zorvik"
[ "$(dpkg-deb -f "$DEB" Architecture)" = "$(dpkg --print-architecture)" ] || problem "wrong architecture"
depends="$(dpkg-deb -f "$DEB" Depends)"
echo "Depends: $depends"
for wanted in libwebkit2gtk-4.1-0 libgtk-3-0 libcurl4 libssl3 libbrotli1 xdg-utils ca-certificates; do
  grep -Eq "(^|, )$wanted( |,|$)" <<<"$depends" || problem "Depends lacks $wanted"
done

dpkg-deb -x "$DEB" "$WORK/root"
for file in usr/bin/zorvik usr/share/applications/zorvik.desktop \
    usr/share/icons/hicolor/scalable/apps/zorvik.svg usr/share/icons/hicolor/256x256/apps/zorvik.png; do
  [ -f "$WORK/root/$file" ] || problem "missing /$file"
done
[ -x "$WORK/root/usr/bin/zorvik" ] || problem "/usr/bin/zorvik is not executable"
if ldd "$WORK/root/usr/bin/zorvik" | grep -q "not found"; then
  problem "unresolved libraries: $(ldd "$WORK/root/usr/bin/zorvik" | grep 'not found' | tr '\n' ' ')"
fi
entry="$WORK/root/usr/share/applications/zorvik.desktop"
if [ -f "$entry" ]; then
  for line in "Type=Application" "Exec=zorvik" "Icon=zorvik" "Terminal=false"; do
    grep -qx "$line" "$entry" || problem "desktop entry lacks $line"
  done
fi

if [ "$problems" -ne 0 ]; then
  echo "package: $problems problem(s)"
  exit 1
fi
echo "package: ok"
