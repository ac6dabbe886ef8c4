#!/bin/bash
# What software centres and menus read of the installed program, installed into a folder of the
# test's own (nothing on the machine changes, and no root is needed):
#   metainfo       the AppStream entry validates alone and with the tree it is installed with (its
#                  launchable names the desktop entry installed beside it), and its newest release
#                  is the version being built;
#   desktop-entry  the desktop entry validates, and names the program and the icon installed with it.
# A validator that is not installed skips the scenario (77), saying so.
# Usage: installed_files_test.sh BUILD_DIR VERSION metainfo|desktop-entry
set -u
BUILD_DIR=$1 VERSION=$2 SCENARIO=$3
fail() { echo "FAIL: $*" >&2; exit 1; }
needs() { command -v "$1" >/dev/null || { echo "SKIP: $1 is not installed (Debian: $2)"; exit 77; }; }
WORK_DIR=$(mktemp -d)
trap 'rm -rf "$WORK_DIR"' EXIT
ROOT=$WORK_DIR/root

install_tree() {
    cmake --install "$BUILD_DIR" --prefix "$ROOT/usr" >"$WORK_DIR/install.txt" 2>&1 \
        || { cat "$WORK_DIR/install.txt"; fail "the project does not install"; }
}

# appstreamcli's findings, E (error), W (warning), I (info) or P (pedantic), on stdout; it fails
# on errors and warnings.
appstream_check() {
    local what=$1; shift
    appstreamcli "$@" >"$WORK_DIR/appstream.txt" 2>&1
    local status=$?
    cat "$WORK_DIR/appstream.txt"
    local findings
    findings=$(grep -E '^ *[EW]: ' "$WORK_DIR/appstream.txt")
    [ -z "$findings" ] || fail "appstreamcli finds errors or warnings in $what"
    grep -qE '^ *[EW]: ' "$WORK_DIR/appstream.txt" || [ "$status" -eq 0 ] \
        || fail "appstreamcli fails on $what (status $status) with no error or warning named"
}

case $SCENARIO in
metainfo)
    needs appstreamcli appstream
    install_tree
    files=("$ROOT"/usr/share/metainfo/*.metainfo.xml)
    [ ${#files[@]} -eq 1 ] && [ -f "${files[0]}" ] || fail "not one metainfo file is installed: ${files[*]}"
    metainfo=${files[0]}
    appstream_check "$(basename "$metainfo")" validate --no-net --pedantic "$metainfo"
    appstream_check "the installed tree" validate-tree --no-net --pedantic "$ROOT"
    # The releases are listed newest first, by hand; a new version without its entry would show
    # the old one in software centres.
    newest=$(grep -o '<release [^>]*version="[^"]*"' "$metainfo" | head -1 | sed 's/.*version="\([^"]*\)"/\1/')
    [ "$newest" = "$VERSION" ] || fail "the metainfo's newest release is '$newest', the version built $VERSION"
    echo "PASS: the metainfo validates, with the tree it is installed in, and its newest release is $VERSION"
    ;;
desktop-entry)
    needs desktop-file-validate desktop-file-utils
    install_tree
    entry=$ROOT/usr/share/applications/tavrel.desktop
    [ -f "$entry" ] || fail "no desktop entry is installed as tavrel.desktop"
    output=$(desktop-file-validate "$entry" 2>&1)
    status=$?
    [ -z "$output" ] || echo "$output"
    [ "$status" -eq 0 ] || fail "desktop-file-validate finds errors in the desktop entry"
    echo "$output" | grep -qi 'warning:' && fail "desktop-file-validate warns about the desktop entry"
    exec_name=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$entry")
    icon_name=$(sed -n 's/^Icon=//p' "$entry")
    [ -x "$ROOT/usr/bin/$exec_name" ] || fail "the entry runs '$exec_name', which is not installed in /usr/bin"
    for size in 16 32 48 64 128 256; do
        [ -f "$ROOT/usr/share/icons/hicolor/${size}x$size/apps/$icon_name.png" ] \
            || fail "the entry's icon '$icon_name' is not installed at ${size}x$size"
    done
    echo "PASS: the desktop entry validates, and names the program and the icon installed with it"
    ;;
*) fail "unknown scenario $SCENARIO" ;;
esac
