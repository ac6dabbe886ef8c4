#!/bin/bash
# The .deb as Debian would take it: lintian finds no error and no warning in it, and its changelog's
# latest entry is the version the package carries. The package is made under umask 002, so that a
# mode taken from whoever makes it (a group-writable folder) shows as lintian's warning. It needs
# lintian and dpkg-dev, not root, and changes nothing on the machine; where lintian is missing it
# is skipped (77), saying so.
# Usage: deb_lintian_test.sh BUILD_DIR VERSION
set -u
BUILD_DIR=$1 VERSION=$2
fail() { echo "FAIL: $*" >&2; exit 1; }
command -v lintian >/dev/null || { echo "SKIP: lintian is not installed (Debian: lintian)"; exit 77; }
WORK_DIR=$(mktemp -d)
trap 'rm -rf "$WORK_DIR"' EXIT

(umask 002 && cd "$BUILD_DIR" && cpack -G DEB -B "$WORK_DIR/package") >"$WORK_DIR/cpack.txt" 2>&1 \
    || { cat "$WORK_DIR/cpack.txt"; fail "cpack could not make the package"; }
package=$(ls "$WORK_DIR"/package/tavrel_"$VERSION"_*.deb) || fail "no tavrel_$VERSION package was made"

# Every tag is shown, the informational ones too, so that a log tells what is left; only errors
# and warnings fail.
lintian --display-info --display-experimental --pedantic --tag-display-limit 0 --fail-on error,warning "$package" \
    >"$WORK_DIR/lintian.txt" 2>&1
status=$?
grep -v '^running with root privileges' "$WORK_DIR/lintian.txt"
[ "$status" -eq 0 ] || fail "lintian finds errors or warnings in $(basename "$package") (status $status)"
grep -q '^[EW]: ' "$WORK_DIR/lintian.txt" && fail "lintian names errors or warnings, yet exits with 0"

# The changelog is written by hand; a new version without its entry would ship the old one's.
mkdir "$WORK_DIR/root" && dpkg-deb -x "$package" "$WORK_DIR/root" || fail "dpkg-deb could not unpack the package"
gzip -dc "$WORK_DIR/root/usr/share/doc/tavrel/changelog.gz" >"$WORK_DIR/changelog" || fail "the package has no changelog.gz"
latest=$(dpkg-parsechangelog -l "$WORK_DIR/changelog" -S Version) || fail "dpkg-parsechangelog cannot read the changelog"
[ "$latest" = "$VERSION" ] || fail "the changelog's latest entry is $latest, the package's version $VERSION"
echo "PASS: lintian finds no error or warning in the package, and its changelog ends at $VERSION"
