# The refusals every cache that tools/package_root.sh keeps makes of what another user could have
# planted or changed. Sourced by a cache's test, which gives `planted CACHE` (a cache that looks
# complete) and `refused WHAT CACHE`, and a WORK_DIR of its own.
expect_planted_caches_refused() {
    planted "$WORK_DIR/open-to-others"
    chmod 777 "$WORK_DIR/open-to-others"
    refused "a cache others can write" "$WORK_DIR/open-to-others"

    planted "$WORK_DIR/target"
    chmod 700 "$WORK_DIR/target"
    ln -s "$WORK_DIR/target" "$WORK_DIR/linked"
    refused "a cache that is a link" "$WORK_DIR/linked"

    mkdir -m 777 "$WORK_DIR/shared"
    planted "$WORK_DIR/shared/cache"
    chmod 700 "$WORK_DIR/shared/cache"
    refused "a cache in a folder others can change" "$WORK_DIR/shared/cache"

    if [ "$(id -u)" = 0 ]; then
        planted "$WORK_DIR/theirs"
        chmod 700 "$WORK_DIR/theirs"
        chown -R nobody "$WORK_DIR/theirs"
        refused "another user's cache" "$WORK_DIR/theirs"
    fi
}
