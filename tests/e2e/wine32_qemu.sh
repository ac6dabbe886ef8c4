# 32-bit Wine where the kernel starts no 32-bit program: Debian's wine32 with the i386 libraries
# it needs, downloaded and unpacked (never installed) once per machine into a cache folder, run
# under QEMU's user mode, the newest the release or its backports offer (Debian 12's own QEMU
# ignores the flag Wine reserves its memory with, and takes a minute to open a window). All come
# from the release the host runs, Wine at the host's version. Nothing of the host's packages
# changes.
# Sourced by wine_session.sh.

. "$(dirname "${BASH_SOURCE[0]}")/../../tools/package_root.sh"

# What the root's layout is; a root of another is made again.
WINE32_ROOT_LAYOUT=loader-script-1
WINE32_CACHE=${TAVREL_WINE32_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/tavrel/wine32-qemu}
# The i386 libraries 32-bit Wine loads with an X display and fonts; the release's packages of
# their own i386 dependencies come with them.
WINE32_LIBRARIES="libc6 zlib1g libfreetype6 libfontconfig1 libx11-6 libxcomposite1 libxfixes3 libxrender1 libxcursor1
    libxext6 libxi6 libxinerama1 libxrandr2"

# Makes the cache folder (mode 700) where it is missing, and refuses one that is not this user's
# alone, or that is the root or the home folder itself.
open_wine32_cache() {
    open_private_cache "$WINE32_CACHE" TAVREL_WINE32_CACHE "the 32-bit Wine cache"
}

# Makes $WINE32_CACHE/root once: apt with a configuration of its own (its lists, its cache, the
# i386 architecture) downloads the packages, dpkg unpacks them, and ldconfig indexes the root so
# that its loader never reads the host's cache. Fails with the reason when it cannot.
# A root made for another Wine (the host upgraded since), or laid out otherwise by an earlier
# version of this script, is made again.
prepare_wine32_root() {
    open_wine32_cache
    local root=$WINE32_CACHE/root wine_version
    wine_version=$(dpkg-query -W -f='${Version}' wine64) || fail "wine64 is not installed"
    [ "$(cat "$root/.complete" 2>/dev/null)" = "$wine_version $WINE32_ROOT_LAYOUT" ] && return 0
    (
        flock 9
        [ "$(cat "$root/.complete" 2>/dev/null)" = "$wine_version $WINE32_ROOT_LAYOUT" ] && exit 0
        local apt
        apt=$(apt_download_folder)
        trap 'rm -rf "$apt"' EXIT
        rm -rf "$root"
        mkdir -p "$root"
        start_private_apt "$apt" amd64 i386
        local qemu_version="" offered
        for offered in $(apt-cache madison qemu-user | awk '{ print $3 }'); do
            [ -z "$qemu_version" ] || dpkg --compare-versions "$offered" gt "$qemu_version" && qemu_version=$offered
        done
        [ -n "$qemu_version" ] || fail "$release offers no qemu-user"
        local packages=("wine32:i386=$wine_version" "libwine:i386=$wine_version" "qemu-user=$qemu_version")
        local libraries=()
        for library in $WINE32_LIBRARIES; do libraries+=("$library:i386"); done
        # Each with what it depends on, of the i386 architecture: those of all architectures
        # (configuration, fonts) are the host's already. A dependency another release renamed
        # (libpng16-16 as libpng16-16t64) comes as the package that provides it.
        local closure
        closure=$(apt-cache depends --recurse --no-recommends --no-suggests --no-conflicts --no-breaks --no-replaces --no-enhances \
            "${libraries[@]}" 2>"$apt/depends.txt" | grep -x '[^ <>]*:i386' | sort -u) \
            || fail "cannot list the i386 libraries' dependencies: $(tail -3 "$apt/depends.txt")"
        for library in $closure; do packages+=("$library"); done
        download_packages "$apt" "${packages[@]}"
        for package in "$apt"/archives/*.deb; do
            dpkg -x "$package" "$root" || fail "cannot unpack $package"
        done
        # A release whose packages keep everything in /usr leaves the links from /lib and /bin
        # to the system; without them QEMU would find the host's own /lib/ld-linux.so.2 (a
        # multilib one, searching /lib32) in place of the root's.
        for top in bin sbin lib; do
            [ -e "$root/$top" ] || ln -s "usr/$top" "$root/$top"
        done
        ldconfig -r "$root" 2>/dev/null
        # The 32-bit process starts the desktop's helper with the host's 64-bit loader.
        ln -sf /usr/lib/wine/wine64 "$root/usr/lib/wine/wine64"
        # Wine starts a program in a process of its own (Wine 10 each one) by running the loader
        # beside its own executable, under the name it was started by: there a script runs the
        # real loader under QEMU, which a kernel without 32-bit support cannot run itself.
        # Debian's wine32 has no preloader: the loader is asked not to exec itself again.
        mv "$root/usr/lib/wine/wine" "$root/usr/lib/wine/wine.i386"
        cat >"$root/usr/lib/wine/wine" <<LOADER
#!/bin/sh
WINELOADERNOEXEC=1 exec "$root/usr/bin/qemu-i386" -L "$root" -0 "\$0" "$root/usr/lib/wine/wine.i386" "\$@"
LOADER
        chmod 755 "$root/usr/lib/wine/wine"
        # QEMU comes with every machine it emulates; only the i386 one is kept.
        find "$root/usr/bin" -name 'qemu-*' ! -name qemu-i386 -delete
        rm -rf "$root/usr/share/doc" "$root/usr/share/man"
        echo "$wine_version $WINE32_ROOT_LAYOUT" >"$root/.complete"
    ) 9>>"$WINE32_CACHE/.lock" || exit 1
}

# Leaves in WINE a loader that runs 32-bit Wine from the cache under QEMU.
use_wine32_under_qemu() {
    prepare_wine32_root
    local root=$WINE32_CACHE/root
    WINE=$root/usr/lib/wine/wine
    WINE32_ROOT=$root
}

# A prefix made by 64-bit Wine has no 32-bit system folder filled (wineboot would need a 32-bit
# process): its DLLs come from the unpacked wine32, zlib1.dll from the host's libz-mingw-w64.
fill_syswow64() {
    local system=$WINEPREFIX/drive_c/windows/syswow64
    mkdir -p "$system"
    cp -f "$WINE32_ROOT"/usr/lib/i386-linux-gnu/wine/i386-windows/* "$system/" || fail "cannot fill $system"
    cp -f /usr/i686-w64-mingw32/lib/zlib1.dll "$system/" || fail "no 32-bit zlib1.dll (libz-mingw-w64)"
}
