#!/bin/bash
# The ARM builds' cache holds the compilers the builds run and the libraries their tests load, as
# the user who runs the tests, root too: a cache that looks complete but that another user could
# have planted or changed is refused before anything in it is used. Nothing is downloaded here.
# Usage: arm_cache_test.sh
set -u
ARM_SCRIPT=$(dirname "$(realpath "$0")")/../../tools/arm_root.sh
WORK_DIR=$(mktemp -d)
trap 'rm -rf "$WORK_DIR"' EXIT
failures=0
. "$(dirname "$(realpath "$0")")/cache_refusals.sh"

# Prepares the arm64 root from the cache given, in a shell of its own; prints what it said, and
# succeeds where it did.
with_cache() {
    TAVREL_ARM_CACHE=$1 bash -c 'fail() { echo "$*"; exit 1; }; . "$1"; prepare_arm_roots arm64' _ "$ARM_SCRIPT" 2>&1
}
refused() {
    local what=$1 cache=$2 said
    if said=$(with_cache "$cache"); then
        echo "FAIL: $what was accepted" >&2
        failures=$((failures + 1))
    else
        echo "refused, $what: $said"
    fi
}
# A cache that looks complete, so that accepting it would use what it holds.
planted() {
    mkdir -p "$1/arm64/root" "$1/arm64/compiler" "$1/arm64/dpkg"
    echo "$(. /etc/os-release && echo "$VERSION_CODENAME") $(sed -n 's/^ARM_ROOT_LAYOUT=//p' "$ARM_SCRIPT")" >"$1/arm64/.complete"
    (. /etc/os-release && echo "$VERSION_CODENAME") >"$1/arm64/dpkg/.complete"
}

(umask 022 && mkdir -p "$WORK_DIR/private" && chmod 755 "$WORK_DIR" "$WORK_DIR/private")
mine=$WORK_DIR/private/cache
(umask 077 && mkdir -p "$mine") && planted "$mine"
said=$(with_cache "$mine") || { echo "FAIL: a complete cache of this user's own was refused: $said" >&2; failures=$((failures + 1)); }

refused "the root folder" /
refused "the home folder" "$HOME"

expect_planted_caches_refused

[ "$failures" -eq 0 ] || exit 1
echo "PASS"
