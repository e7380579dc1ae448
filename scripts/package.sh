#!/usr/bin/env bash
# Builds the Debian package build/dist/zephyro3d_VERSION_ARCH.deb with
# Debian's own tools: dpkg-buildpackage and debhelper, from the debian/
# folder, on a copy of the source tree in build/dist/source (the tools write
# their results beside the tree they build, and that must stay inside
# build/). The dependencies come from the binaries (dpkg-shlibdeps). Then
# lintian, desktop-file-validate and appstreamcli validate --no-net check
# the package; any error or warning fails. Prints the package's path, size,
# dependencies and lintian's output.
#
#   bash scripts/package.sh [--help]
#
# Needs the build packages of debian/control and the packaging tools
# (scripts/setup.sh installs both); no root. ZEPHYRO_JOBS sets the build's
# jobs (default: the number of processors).
set -euo pipefail

if [ "${1:-}" = "--help" ] || [ "${1:-}" = "-h" ]; then
  sed -n '2,15p' "$0" | sed 's/^# \{0,1\}//'
  exit 0
fi
if [ $# -gt 0 ]; then
  echo "package.sh: unknown argument '$1' (see --help)" >&2
  exit 64
fi

cd "$(dirname "$0")/.."
SOURCE_DIR=$(pwd)
DIST="$SOURCE_DIR/build/dist"

for tool in dpkg-buildpackage dh lintian desktop-file-validate appstreamcli fakeroot; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "package.sh: $tool is missing; run scripts/setup.sh" >&2
    exit 1
  fi
done

# One version everywhere: the game's, the package's, the metainfo's latest
# release and the man pages'.
VERSION=$(dpkg-parsechangelog -l debian/changelog -S Version)
GAME_VERSION=$(sed -n 's/^constexpr const char\* GAME_VERSION = "\(.*\)";$/\1/p' app/options.h)
RELEASE=$(sed -n 's/.*<release version="\([^"]*\)".*/\1/p' linux/*.metainfo.xml | head -n 1)
if [ "$VERSION" != "$GAME_VERSION" ] || [ "$VERSION" != "$RELEASE" ]; then
  echo "package.sh: versions differ: debian/changelog $VERSION, app/options.h $GAME_VERSION, metainfo $RELEASE" >&2
  exit 1
fi
for page in linux/*.[0-9]; do
  if ! grep -q "^\.TH .*\"Zephyro 3D $VERSION\"" "$page"; then
    echo "package.sh: $page does not name version $VERSION in its .TH line" >&2
    exit 1
  fi
done
ARCH=$(dpkg-architecture -qDEB_HOST_ARCH)
PACKAGE="$DIST/zephyro3d_${VERSION}_${ARCH}.deb"

# The tree as git has it (with uncommitted changes and new files that are
# not ignored), or everything but the build folders outside a checkout.
TREE="$DIST/source/zephyro3d-$VERSION"
rm -rf "$DIST/source"
mkdir -p "$TREE"
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  git ls-files -z --cached --others --exclude-standard |
    while IFS= read -r -d '' file; do [ -e "$file" ] && printf '%s\0' "$file"; done |
    tar --null -T - -cf - | tar -xf - -C "$TREE"
else
  tar --exclude='./build*' --exclude=./.git --exclude=./tools/node/node_modules -cf - . | tar -xf - -C "$TREE"
fi

echo "package.sh: building $PACKAGE"
(cd "$TREE" && DEB_BUILD_OPTIONS="parallel=${ZEPHYRO_JOBS:-$(nproc)}" \
  dpkg-buildpackage -b -us -uc >"$DIST/build.log" 2>&1) || {
  tail -n 40 "$DIST/build.log" >&2
  echo "package.sh: dpkg-buildpackage failed; the whole log is $DIST/build.log" >&2
  exit 1
}
rm -f "$PACKAGE"
mv "$DIST/source/zephyro3d_${VERSION}_${ARCH}.deb" "$PACKAGE"

# The desktop files as the package holds them.
CONTENTS="$DIST/contents"
rm -rf "$CONTENTS"
dpkg-deb -x "$PACKAGE" "$CONTENTS"
status=0
if desktop-file-validate "$CONTENTS"/usr/share/applications/*.desktop; then
  echo "desktop-file-validate: no complaints"
else
  status=1
fi
appstreamcli validate --no-net --pedantic "$CONTENTS"/usr/share/metainfo/*.metainfo.xml || status=1

# Every tag lintian knows down to warnings fails the package; infos and
# pedantic notes are shown.
lintian --display-info --fail-on error,warning "$PACKAGE" >"$DIST/lintian.txt" 2>&1 || status=1
echo "--- lintian $(lintian --version | sed 's/^Lintian v//'):"
if [ -s "$DIST/lintian.txt" ]; then cat "$DIST/lintian.txt"; else echo "(nothing to report)"; fi
echo "---"
echo "package.sh: $PACKAGE, $(stat -c %s "$PACKAGE") bytes, installed size $(dpkg-deb -f "$PACKAGE" Installed-Size) KiB"
echo "Depends: $(dpkg-deb -f "$PACKAGE" Depends)"
if [ $status -ne 0 ]; then
  echo "package.sh: the package does not pass its checks (see above)" >&2
fi
exit $status
