#!/bin/bash
# The 32-bit Wine cache runs what it holds as the user who runs the tests, root too: a cache (or
# its lock) that another user could have planted or changed is refused before anything in it runs,
# and a new one is made for its user alone. Nothing is downloaded here.
# Usage: wine32_cache_test.sh
set -u
WINE32_SCRIPT=$(dirname "$(realpath "$0")")/wine32_qemu.sh
WORK_DIR=$(mktemp -d)
trap 'rm -rf "$WORK_DIR"' EXIT
failures=0
. "$(dirname "$(realpath "$0")")/../tools/cache_refusals.sh"

# Runs a step of the cache's preparation on the cache given, in a shell of its own; prints what
# it said, and succeeds where the step did.
with_cache() {
    local cache=$1 step=$2
    TAVREL_WINE32_CACHE=$cache bash -c 'fail() { echo "$*"; exit 1; }; . "$1"; '"$step" _ "$WINE32_SCRIPT" 2>&1
}
refused() {
    local what=$1 cache=$2 step=${3:-prepare_wine32_root} said
    if said=$(with_cache "$cache" "$step"); then
        echo "FAIL: $what was accepted" >&2
        failures=$((failures + 1))
    else
        echo "refused, $what: $said"
    fi
}
# A cache that looks complete, so that accepting it would run what it holds.
planted() {
    mkdir -p "$1/root/usr/bin"
    echo "$(dpkg-query -W -f='${Version}' wine64) $(sed -n 's/^WINE32_ROOT_LAYOUT=//p' "$WINE32_SCRIPT")" >"$1/root/.complete"
}

fresh=$WORK_DIR/private/cache
(umask 022 && mkdir -p "$WORK_DIR/private" && chmod 755 "$WORK_DIR" "$WORK_DIR/private")
with_cache "$fresh" open_wine32_cache >/dev/null || { echo "FAIL: a new cache was refused: $(with_cache "$fresh" open_wine32_cache)" >&2; failures=$((failures + 1)); }
[ "$(stat -c %a "$fresh" 2>/dev/null)" = 700 ] || { echo "FAIL: a new cache has mode $(stat -c %a "$fresh" 2>/dev/null)" >&2; failures=$((failures + 1)); }

refused "the root folder" / open_wine32_cache
refused "the home folder" "$HOME" open_wine32_cache

expect_planted_caches_refused

mkdir -m 700 "$WORK_DIR/locked"
ln -s "$WORK_DIR/elsewhere" "$WORK_DIR/locked/.lock"
refused "a lock that is a link" "$WORK_DIR/locked"

[ "$failures" -eq 0 ] || exit 1
echo "PASS"
