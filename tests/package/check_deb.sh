#!/usr/bin/env bash
# Builds the Debian package twice with scripts/build-deb.sh (release builds,
# hardened, in temporary build folders; see below) and checks it as a
# Debian packager would:
# - the version is the same in CMake, ui/package.json (and its lockfile),
#   the changelog, the AppStream metadata and the manual page;
# - the two packages are byte-identical (reproducible build), the second
#   built under umask 077, and every folder and file in them is readable by
#   all;
# - lintian reports no error and no warning;
# - the desktop entry passes desktop-file-validate and the AppStream
#   metadata `appstreamcli validate`;
# - what apt installs: the executable with every shared library it needs
#   declared, the documentation, icons and manual page, the programs the
#   application starts or loads by name and the CJK fonts of its default
#   (Chinese) interface as dependencies, the rest as recommendations.
# Ends with the line "N passed, N failed" (one count per check).
# Usage: check_deb.sh        (JOBS=n limits the build's parallel jobs;
#                            CHECK_DEB_FULL=1 compiles twice from scratch)
set -uo pipefail
cd "$(dirname "$0")/../.."
ROOT="$PWD"
. scripts/node-env.sh
WORK="$(mktemp -d /tmp/zorvik-deb.XXXXXX)"
trap 'rm -rf "$WORK"' EXIT

passed=0
failed=0
outcome() {
  if [ "$1" -eq 0 ]; then passed=$((passed + 1)); echo "-- $2: passed"
  else failed=$((failed + 1)); echo "-- $2: FAILED"; fi
}
finish() {
  echo "$passed passed, $failed failed"
  [ "$failed" -eq 0 ]
  exit $?
}

echo "== one version everywhere"
# The version is written in several files that different tools read; the
# release is only sound when they agree.
version_problems=0
cmake_version="$(sed -n 's/^project(zorvik VERSION \([^ ]*\) .*/\1/p' CMakeLists.txt)"
echo "CMakeLists.txt: $cmake_version"
same_version() {
  echo "$1: $2"
  if [ -z "$cmake_version" ] || [ "$2" != "$cmake_version" ]; then
    echo "version: $1 says \"$2\", CMakeLists.txt \"$cmake_version\""
    version_problems=$((version_problems + 1))
  fi
}
same_version ui/package.json "$(node -p 'require("./ui/package.json").version')"
same_version ui/package-lock.json "$(node -p 'require("./ui/package-lock.json").version')"
same_version packaging/changelog "$(dpkg-parsechangelog -l packaging/changelog -S Version)"
same_version "packaging/com.zorvik.desktop.metainfo.xml (newest release)" \
  "$(grep -o '<release version="[^"]*"' packaging/com.zorvik.desktop.metainfo.xml | head -n1 | cut -d'"' -f2)"
same_version packaging/zorvik.1 "$(sed -n 's/^\.TH ZORVIK 1 [^ ]* "zorvik \([^"]*\)".*/\1/p' packaging/zorvik.1)"
outcome $version_problems "version"

# The first package comes from a fresh release build. The second comes
# either from a second fresh build in another folder (CHECK_DEB_FULL=1), or,
# by default, to keep the test run short, from the same tree with every step
# after compiling done again: the page embedded anew, the executable linked,
# stripped and installed, the documents compressed and the package built;
# those are the steps that take in time stamps and paths. The second build
# runs under umask 077, as a builder who keeps their files to themselves
# would; the package must not change.
build_one() {
  BUILD_DIR="$1" scripts/build-deb.sh >"$1.log" 2>&1 || { tail -n 40 "$1.log"; return 1; }
}
build_private() {
  (umask 077 && build_one "$@")
}
if ! build_one "$WORK/one"; then
  outcome 1 "release build"
  finish
fi
mkdir -p "$WORK/first" && mv "$WORK"/one/zorvik_*.deb "$WORK/first/"
DEB="$(ls "$WORK"/first/zorvik_*.deb)"
sleep 1  # a time stamp that leaks in differs
if [ "${CHECK_DEB_FULL:-0}" = 1 ]; then
  build_private "$WORK/two"
  AGAIN="$(ls "$WORK"/two/zorvik_*.deb 2>/dev/null)"
else
  rm -rf "$WORK/one/_CPack_Packages" "$WORK/one/zorvik" "$WORK/one/packaging" "$WORK/one/embedded"
  find "$WORK/one" -path '*embedded*' -name '*.o' -delete
  build_private "$WORK/one"
  AGAIN="$(ls "$WORK"/one/zorvik_*.deb 2>/dev/null)"
fi
if [ -z "$AGAIN" ]; then
  outcome 1 "second release build"
  finish
fi
echo "built $(basename "$DEB") ($(du -h "$DEB" | cut -f1)) twice"

echo "== two builds give the same bytes"
if cmp "$DEB" "$AGAIN"; then
  outcome 0 "reproducible"
else
  command -v diffoscope >/dev/null && diffoscope "$DEB" "$AGAIN" | head -n 60
  outcome 1 "reproducible"
fi

echo "== modes"
# Folders and executables 0755, every other file 0644, owned by root.
dpkg-deb -c "$AGAIN" | awk '
  { mode = $1; owner = $2; name = $6 }
  mode ~ /^d/ && mode != "drwxr-xr-x" { print "folder " name " is " mode; bad++ }
  mode ~ /^-/ && mode != "-rw-r--r--" && !(name ~ /usr\/bin\// && mode == "-rwxr-xr-x") { print "file " name " is " mode; bad++ }
  owner != "root/root" { print name " belongs to " owner; bad++ }
  END { exit bad > 0 }'
outcome $? "modes"

echo "== lintian"
# Errors and warnings fail the check; no tag is suppressed. Tags at the
# level "info" are shown but accepted: "spelling-error-in-binary" matches
# letters inside the brotli-compressed page that the executable embeds.
# (lintian says it would rather not run as root; CI runs as root.)
lintian --fail-on error,warning --display-info "$DEB" >"$WORK/lintian.log" 2>&1
status=$?
grep -v "running with root privileges" "$WORK/lintian.log"
outcome $status "lintian"

dpkg-deb -x "$DEB" "$WORK/root"

echo "== desktop entry and AppStream metadata"
desktop-file-validate "$WORK/root/usr/share/applications/zorvik.desktop"
outcome $? "desktop-file-validate"
appstreamcli validate --no-net --pedantic "$WORK/root/usr/share/metainfo/com.zorvik.desktop.metainfo.xml"
outcome $? "appstreamcli validate"

echo "== what apt installs"
problems=0
problem() { echo "package: $*"; problems=$((problems + 1)); }
[ "$(dpkg-deb -f "$DEB" Package)" = zorvik ] || problem "package name is not zorvik"
[ "$(dpkg-deb -f "$DEB" Architecture)" = "$(dpkg --print-architecture)" ] || problem "wrong architecture"
[ "$(dpkg-deb -f "$DEB" Homepage)" = "https://zorvik.app" ] || problem "no Homepage"
depends="$(dpkg-deb -f "$DEB" Depends)"
recommends="$(dpkg-deb -f "$DEB" Recommends)"
echo "Depends: $depends"
echo "Recommends: $recommends"
# The bundled Noto Sans JP lacks the simplified Chinese forms of about a
# quarter of the default interface's characters: without the system's CJK
# fonts the terms screen could not be read.
for wanted in libwebkit2gtk-4.1-0 libgtk-3-0 libcurl4 libssl3 libbrotli1 xdg-utils ca-certificates \
    fonts-noto-cjk; do
  grep -Eq "(^|, )$wanted( |,|$)" <<<"$depends" || problem "Depends lacks $wanted"
done
# AAC needs the libav plugins; MP3, WAV and Ogg come with WebKitGTK's own
# GStreamer dependencies. The other scripts' fonts the page can do without.
for wanted in gstreamer1.0-libav fonts-noto-core; do
  grep -Eq "(^|, )$wanted( |,|$)" <<<"$recommends" || problem "Recommends lacks $wanted"
done
for file in usr/bin/zorvik usr/share/applications/zorvik.desktop \
    usr/share/metainfo/com.zorvik.desktop.metainfo.xml \
    usr/share/icons/hicolor/scalable/apps/zorvik.svg usr/share/icons/hicolor/256x256/apps/zorvik.png \
    usr/share/icons/hicolor/48x48/apps/zorvik.png usr/share/man/man1/zorvik.1.gz \
    usr/share/doc/zorvik/copyright usr/share/doc/zorvik/changelog.gz; do
  [ -f "$WORK/root/$file" ] || problem "missing /$file"
done
[ -x "$WORK/root/usr/bin/zorvik" ] || problem "/usr/bin/zorvik is not executable"
if ldd "$WORK/root/usr/bin/zorvik" | grep -q "not found"; then
  problem "unresolved libraries: $(ldd "$WORK/root/usr/bin/zorvik" | grep 'not found' | tr '\n' ' ')"
fi
if readelf -S "$WORK/root/usr/bin/zorvik" | grep -q '\.comment'; then
  problem "/usr/bin/zorvik keeps its .comment section"
fi
# The copyright file at the root of the repository and the installed one
# are the same text.
cmp -s "$WORK/root/usr/share/doc/zorvik/copyright" "$ROOT/packaging/copyright" || problem "copyright differs from packaging/copyright"
entry="$WORK/root/usr/share/applications/zorvik.desktop"
if [ -f "$entry" ]; then
  for line in "Type=Application" "Exec=zorvik" "Icon=zorvik" "Terminal=false"; do
    grep -qx "$line" "$entry" || problem "desktop entry lacks $line"
  done
fi
outcome $problems "package contents"

finish
