# Roots of Debian packages the machine's own package set does not hold: packages of another
# architecture, or ones that conflict with what it has. They come from the release the machine
# runs, downloaded by an apt with a configuration of its own and unpacked with dpkg-deb, never
# installed, into a cache folder that is the user's alone. Nothing of the machine's packages or
# architectures changes.
# Sourced by tests/e2e/wine32_qemu.sh (32-bit Wine) and tools/arm_root.sh (the ARM builds); the
# caller defines fail.

# Whether a folder is this user's alone: a real folder (no link), owned by this user and
# writable by nobody else, under folders that are root's or this user's and that others cannot
# change (or that are sticky, as /tmp is). What the cache holds runs as this user, root too.
private_folder() {
    local folder=$1 path owner mode
    [ -d "$folder" ] && [ ! -L "$folder" ] || { echo "$folder is not a folder"; return 1; }
    read -r owner mode < <(stat -c '%u %a' "$folder")
    [ "$owner" = "$(id -u)" ] || { echo "$folder belongs to user $owner"; return 1; }
    (( 8#$mode & 8#022 )) && { echo "$folder can be changed by others (mode $mode)"; return 1; }
    path=$(realpath "$folder")
    while [ "$path" != / ]; do
        path=$(dirname "$path")
        read -r owner mode < <(stat -c '%u %a' "$path")
        [ "$owner" = 0 ] || [ "$owner" = "$(id -u)" ] || { echo "$path belongs to user $owner"; return 1; }
        (( 8#$mode & 8#022 )) && ! (( 8#$mode & 8#1000 )) && { echo "$path can be changed by others (mode $mode)"; return 1; }
    done
    return 0
}

# open_private_cache FOLDER SETTING WHAT: makes the cache folder (mode 700) where it is missing,
# and refuses one that is not this user's alone, or that is the root or the home folder itself,
# which preparing it would empty. SETTING is the variable that moves it, WHAT its name in
# messages.
open_private_cache() {
    local cache=$1 setting=$2 what=$3 resolved reason
    resolved=$(realpath -m "$cache")
    [ "$resolved" != / ] && [ "$resolved" != "$(realpath -m "$HOME")" ] \
        || fail "$setting is $cache: it must be a folder of its own, not / or the home folder"
    [ -e "$cache" ] || [ -L "$cache" ] || (umask 077 && mkdir -p "$cache") || fail "cannot make $cache"
    reason=$(private_folder "$cache") || fail "refusing $what: $reason"
    local lock=$cache/.lock
    if [ -e "$lock" ] || [ -L "$lock" ]; then
        [ -f "$lock" ] && [ ! -L "$lock" ] && [ "$(stat -c %u "$lock")" = "$(id -u)" ] \
            || fail "refusing $what: its lock $lock is not this user's own file"
    fi
}

# apt downloads as its own unprivileged user where it runs as root: into a folder of that user's.
apt_download_folder() {
    local folder
    folder=$(mktemp -d "${TMPDIR:-/tmp}/tavrel-apt.XXXXXX") || fail "cannot make a folder for apt"
    if [ "$(id -u)" = 0 ] && id _apt >/dev/null 2>&1; then
        chown _apt "$folder" || fail "cannot give $folder to apt's user"
    fi
    echo "$folder"
}

# start_private_apt APT ARCHITECTURE...: an apt configuration of its own in the folder APT (its
# lists, its cache, no installed packages, the architectures named, the first the native one),
# with the sources of the release the machine runs, its updates, security and backports;
# exported as APT_CONFIG, its lists fetched. Fails with apt's reason when they cannot be.
start_private_apt() {
    local apt=$1; shift
    local release architectures="" architecture
    mkdir -p "$apt/lists/partial" "$apt/archives/partial" "$apt/etc/preferences.d" "$apt/etc/sources.list.d"
    : >"$apt/status"
    [ "$(id -u)" = 0 ] && id _apt >/dev/null 2>&1 && chown -R _apt "$apt/lists" "$apt/archives"
    release=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
    [ -n "$release" ] || fail "/etc/os-release names no release"
    cat >"$apt/etc/sources.list" <<SOURCES
deb http://deb.debian.org/debian $release main
deb http://deb.debian.org/debian $release-updates main
deb http://deb.debian.org/debian-security $release-security main
deb http://deb.debian.org/debian $release-backports main
SOURCES
    for architecture in "$@"; do architectures+="\"$architecture\"; "; done
    cat >"$apt/apt.conf" <<CONF
Dir::State "$apt";
Dir::State::Lists "$apt/lists";
Dir::State::status "$apt/status";
Dir::Cache "$apt";
Dir::Cache::Archives "$apt/archives";
Dir::Etc::SourceList "$apt/etc/sources.list";
Dir::Etc::SourceParts "$apt/etc/sources.list.d";
Dir::Etc::Preferences "$apt/etc/preferences";
Dir::Etc::PreferencesParts "$apt/etc/preferences.d";
APT::Architecture "$1";
APT::Architectures { $architectures};
CONF
    export APT_CONFIG=$apt/apt.conf
    apt-get update -qq >"$apt/update.txt" 2>&1 || fail "apt-get update failed: $(tail -3 "$apt/update.txt")"
}

# download_packages APT PACKAGE...: downloads the packages named (NAME:ARCH=VERSION or plain) into
# APT/archives, as apt's own user where there is one; fails with apt's reason.
download_packages() {
    local apt=$1; shift
    (cd "$apt/archives" && apt-get download -qq "$@") >"$apt/download.txt" 2>&1 \
        || fail "downloading packages failed: $(tail -3 "$apt/download.txt")"
    ! grep -i "unsandboxed" "$apt/download.txt" || fail "apt downloaded as root, not as its own user"
}
