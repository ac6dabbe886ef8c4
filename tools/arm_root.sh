# The ARM builds' roots: for arm64 and armhf, the libraries the build links and the tests load
# (Debian's ARM packages of every -dev package the build needs, with what they depend on) in
# ARM_CACHE/ARCH/root, and Debian's cross compiler for it in ARM_CACHE/ARCH/compiler. Both come
# from the release the machine runs, unpacked, never installed: the machine's own architectures
# stay as they are, and the cross compilers, which Debian will not install beside g++-multilib
# (gcc-multilib conflicts with every gcc-N-<arch>-linux-gnu), need not be installed either.
# The root is the builds' sysroot and QEMU's (-L), so that an ARM program run under qemu-user
# loads its libraries, its font configuration and the font from it.
# Sourced by test.sh, or run: bash tools/arm_root.sh ARCH... (arm64, armhf) prints each root.

. "$(dirname "${BASH_SOURCE[0]}")/package_root.sh"
declare -F fail >/dev/null || fail() { echo "FAIL: $*" >&2; exit 1; }

# What a root's layout is; a root of another is made again.
ARM_ROOT_LAYOUT=sysroot-compiler-fonts-2
ARM_CACHE=${TAVREL_ARM_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/tavrel/arm}

# arm_triplet ARCH: the GNU triplet of a Debian ARM architecture.
# write_arm_fonts_conf FILE CACHE_FOLDER: the machine's font configuration for an ARM fontconfig,
# writing its caches into CACHE_FOLDER alone.
write_arm_fonts_conf() {
    cat >"$1" <<CONF
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <cachedir>$2</cachedir>
  <include ignore_missing="no">/etc/fonts/fonts.conf</include>
</fontconfig>
CONF
}

arm_triplet() {
    case $1 in
    arm64) echo aarch64-linux-gnu ;;
    armhf) echo arm-linux-gnueabihf ;;
    *) fail "no ARM build for the architecture $1 (arm64 or armhf)" ;;
    esac
}

# The packages the ARM builds link and test with: the -dev packages of the native build
# (setup.sh's BUILD_PACKAGES), the tests' and benchmarks', C++'s, and wayland-protocols, whose
# files pkg-config finds in the root.
arm_build_packages() {
    local package
    local compiler_version
    compiler_version=$(g++ -dumpversion) compiler_version=${compiler_version%%.*}
    for package in $BUILD_PACKAGES libgtest-dev libbenchmark-dev "libstdc++-$compiler_version-dev"; do
        case $package in *-dev) echo "$package" ;; esac
    done
}

# Makes ARM_CACHE/ARCH once for each architecture named, with one apt for all of them: its root
# (the ARCH packages and those of all architectures that apt's resolver installs with the build's
# -dev packages; not the machine's own architecture's, whose tools the build runs from the
# machine) and its compiler (the cross compiler's packages). Fails with the reason when it cannot.
prepare_arm_roots() {
    local release architecture wanted=()
    release=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
    open_private_cache "$ARM_CACHE" TAVREL_ARM_CACHE "the ARM builds' cache"
    for architecture in "$@"; do
        arm_triplet "$architecture" >/dev/null
        [ "$(cat "$ARM_CACHE/$architecture/.complete" 2>/dev/null)" = "$release $ARM_ROOT_LAYOUT" ] \
            && [ "$(cat "$ARM_CACHE/$architecture/dpkg/.complete" 2>/dev/null)" = "$release" ] || wanted+=("$architecture")
    done
    [ ${#wanted[@]} -eq 0 ] && return 0
    (
        flock 9
        local apt
        apt=$(apt_download_folder)
        trap 'rm -rf "$apt"' EXIT
        start_private_apt "$apt" "$(dpkg --print-architecture)" "${wanted[@]}"
        for architecture in "${wanted[@]}"; do
            if [ "$(cat "$ARM_CACHE/$architecture/.complete" 2>/dev/null)" != "$release $ARM_ROOT_LAYOUT" ]; then
                make_arm_root "$apt" "$architecture"
                echo "$release $ARM_ROOT_LAYOUT" >"$ARM_CACHE/$architecture/.complete"
            elif [ "$(cat "$ARM_CACHE/$architecture/dpkg/.complete" 2>/dev/null)" != "$release" ]; then
                rm -f "$apt"/archives/*.deb
                download_packages "$apt" $(arm_root_packages "$architecture")
                record_arm_packages "$apt" "$architecture"
                rm -f "$apt"/archives/*.deb
            fi
            echo "$release" >"$ARM_CACHE/$architecture/dpkg/.complete"
        done
    ) 9>>"$ARM_CACHE/.lock" || exit 1
}

# resolved_packages ARCHITECTURES PATTERN PACKAGE...: NAME:ARCH=VERSION of each package apt would
# install for the packages named on a machine with none, of the architectures listed (a pattern
# such as "arm64|all"), whose names match PATTERN.
resolved_packages() {
    local architectures=$1 pattern=$2 plan; shift 2
    plan=$(apt-get -s install --no-install-recommends "$@" 2>&1) || fail "apt cannot install $*: $(echo "$plan" | tail -3)"
    echo "$plan" | awk -v architectures="^($architectures)\$" -v names="^($pattern)\$" '$1 == "Inst" {
        name = $2; sub(/:.*/, "", name)
        version = $3; sub(/^\(/, "", version)
        architecture = ""
        for (field = 3; field <= NF; ++field)
            if ($field ~ /^\[[^]]+\]\)$/) { architecture = $field; gsub(/[][)]/, "", architecture) }
        if (architecture ~ architectures && name ~ names)
            print (architecture == "all" ? name : name ":" architecture) "=" version
    }'
}

# arm_root_packages ARCH: NAME:ARCH=VERSION of every package the root of ARCH holds.
arm_root_packages() {
    local package packages=()
    for package in $(arm_build_packages); do packages+=("$package:$1"); done
    resolved_packages "$1|all" '.*' "${packages[@]}" wayland-protocols
}

# record_arm_packages APT ARCH: a dpkg database in ARM_CACHE/ARCH/dpkg of the packages unpacked
# into the root, from their .debs in APT/archives: what each is, its shared libraries' symbols
# and shlibs, and its files named by their place in the root. dpkg-shlibdeps reads it to name
# the ARM package's dependencies, as it reads the machine's own for the machine's package.
record_arm_packages() {
    local apt=$1 architecture=$2 database=$ARM_CACHE/$2/dpkg root=$ARM_CACHE/$2/root package name control
    rm -rf "$database"
    mkdir -p "$database/info" "$database/updates"
    : >"$database/status"
    # The layout in which a package of several architectures names its files with its own.
    echo 1 >"$database/info/format"
    printf '%s\n' "$(dpkg --print-architecture)" "$architecture" >"$database/arch"
    control=$(mktemp -d)
    for package in "$apt"/archives/*.deb; do
        name=$(dpkg-deb -f "$package" Package)
        # dpkg names the files of a package that may be installed for several architectures at
        # once with its architecture.
        [ "$(dpkg-deb -f "$package" Multi-Arch)" = same ] && name+=":$architecture"
        dpkg-deb -f "$package" | sed '1a Status: install ok installed' >>"$database/status"
        echo >>"$database/status"
        rm -rf "${control:?}"/* && dpkg-deb -e "$package" "$control"
        [ -f "$control/shlibs" ] && cp "$control/shlibs" "$database/info/$name.shlibs"
        [ -f "$control/symbols" ] && cp "$control/symbols" "$database/info/$name.symbols"
        dpkg-deb --fsys-tarfile "$package" | tar -t | sed -e 's|^\./*|/|' -e 's|/$||' -e "s|^|$root|" >"$database/info/$name.list"
    done
    rm -rf "$control"
}

# make_arm_root APT ARCH: ARM_CACHE/ARCH made anew.
make_arm_root() {
    local apt=$1 architecture=$2 triplet folder root compiler package packages=()
    triplet=$(arm_triplet "$architecture")
    folder=$ARM_CACHE/$architecture root=$ARM_CACHE/$architecture/root compiler=$ARM_CACHE/$architecture/compiler
    rm -rf "$folder"
    mkdir -p "$root" "$compiler" "$folder/fontconfig"
    echo "Downloading Debian's $architecture libraries and cross compiler into $folder"

    local resolved
    resolved=$(arm_root_packages "$architecture") || exit 1
    rm -f "$apt"/archives/*.deb
    download_packages "$apt" $resolved
    for package in "$apt"/archives/*.deb; do
        dpkg-deb -x "$package" "$root" || fail "cannot unpack $package"
    done
    record_arm_packages "$apt" "$architecture"

    # The cross compiler as Debian's g++-<triplet> brings it: its own packages, named for the
    # triplet or the architecture's -cross libraries, less the C library and kernel headers, which
    # are the root's, and the binutils, which are the machine's (setup.sh's ARM_PACKAGES: they
    # conflict with nothing, and their programs load libraries of their own from the machine's
    # folders). The machine's libraries the compiler runs with are those of its own g++.
    resolved=$(resolved_packages "$(dpkg --print-architecture)|all" ".*($triplet|-cross).*" "g++-$triplet" | grep -vE '^(binutils|libc6|libc6-dev|linux-libc-dev)-') \
        || fail "apt offers no cross compiler g++-$triplet"
    rm -f "$apt"/archives/*.deb
    download_packages "$apt" $resolved
    for package in "$apt"/archives/*.deb; do
        dpkg-deb -x "$package" "$compiler" || fail "cannot unpack $package"
    done
    rm -f "$apt"/archives/*.deb
    # The compiler runs the assembler and linker from its own folder of the target's tools.
    local tool
    [ -d "/usr/$triplet/bin" ] || fail "binutils-$triplet is not installed"
    mkdir -p "$compiler/usr/$triplet/bin"
    for tool in "/usr/$triplet/bin"/*; do
        ln -sfn "$tool" "$compiler/usr/$triplet/bin/"
    done

    # Links that name a path from the root's top point into the machine once the root is a
    # sysroot or QEMU's prefix: each is made relative, to where it pointed inside the root.
    local link target
    while IFS= read -r -d '' link; do
        target=$(readlink "$link")
        [[ $target == /* ]] || continue
        ln -sfn "$(realpath -m --relative-to="$(dirname "$link")" "$root$target")" "$link"
    done < <(find "$root" -type l -print0)
    # A release whose packages keep everything in /usr leaves the links from /lib and /bin to
    # the system; QEMU finds the program's loader through them.
    local top
    for top in bin sbin lib; do
        [ -e "$root/$top" ] || ln -s "usr/$top" "$root/$top"
    done
    # The loader's cache of the root's libraries, so that it never reads the machine's.
    ldconfig -r "$root" 2>/dev/null || true
    # The configuration fontconfig takes under QEMU (cmake/linux-arm.cmake hands it over): the
    # machine's, through which it finds the root's fonts, with a cache folder of the ARM cache's
    # first, where it writes. Without it an ARM fontconfig would write its caches, made from the
    # root's font folders, over the machine's own in /var/cache/fontconfig; and a configuration
    # inside the root is not seen, for QEMU does not look there when fontconfig asks whether a
    # file exists.
    write_arm_fonts_conf "$folder/fonts.conf" "$folder/fontconfig"
    rm -rf "$root/usr/share/doc" "$root/usr/share/man" "$compiler/usr/share/doc" "$compiler/usr/share/man"
}

# QEMU's static user-mode emulators, unpacked once into ARM_CACHE/qemu from the release the
# machine runs (never installed: Debian's qemu-user-static conflicts with the qemu-user-binfmt
# many machines have). They are the interpreters of the private binfmt (arm_binfmt.sh): loading
# no library, they start ARM programs inside an ARM chroot as well as on the machine.
prepare_arm_emulator() {
    local release
    release=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
    open_private_cache "$ARM_CACHE" TAVREL_ARM_CACHE "the ARM builds' cache"
    [ "$(cat "$ARM_CACHE/qemu/.complete" 2>/dev/null)" = "$release" ] && return 0
    (
        flock 9
        [ "$(cat "$ARM_CACHE/qemu/.complete" 2>/dev/null)" = "$release" ] && exit 0
        local apt resolved package
        apt=$(apt_download_folder)
        trap 'rm -rf "$apt"' EXIT
        start_private_apt "$apt" "$(dpkg --print-architecture)"
        resolved=$(resolved_packages "$(dpkg --print-architecture)" 'qemu-user-static' qemu-user-static) || exit 1
        [ -n "$resolved" ] || fail "apt offers no qemu-user-static"
        download_packages "$apt" $resolved
        rm -rf "$ARM_CACHE/qemu"
        mkdir -p "$ARM_CACHE/qemu"
        for package in "$apt"/archives/*.deb; do
            dpkg-deb -x "$package" "$ARM_CACHE/qemu" || fail "cannot unpack $package"
        done
        echo "$release" >"$ARM_CACHE/qemu/.complete"
    ) 9>>"$ARM_CACHE/.lock" || exit 1
}

# arm_compiler ARCH: the C++ cross compiler prepare_arm_roots unpacked for that architecture.
arm_compiler() {
    echo "$ARM_CACHE/$1/compiler/usr/bin/$(arm_triplet "$1")-g++"
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
    set -euo pipefail
    . "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
    [ $# -gt 0 ] || set -- arm64 armhf
    prepare_arm_roots "$@"
    for architecture in "$@"; do echo "$ARM_CACHE/$architecture/root"; done
fi
