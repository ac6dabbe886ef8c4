# Installs what the build needs from Debian's packages, then configures and builds in build/.
# Sourced by run.sh and test.sh; PACKAGES names what the caller needs.

set -euo pipefail

PROJECT_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD_PACKAGES="cmake g++ make pkg-config libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev libfontconfig-dev libx11-dev libwayland-dev libxkbcommon-dev libdecor-0-dev wayland-protocols fonts-dejavu-core"
# CPack's .deb asks dpkg-shlibdeps (dpkg-dev) for the libraries' packages, and it needs file.
PACKAGE_PACKAGES="dpkg-dev file"
# The native Wayland window is tested under a headless sway, with grim for pictures and wtype
# for keys, and under a headless Weston, which draws no window frames. The package is checked as
# Debian would check it (lintian), and its software centre entry and desktop entry by their
# validators (appstream, desktop-file-utils).
TEST_PACKAGES="python3 strace procps libgtest-dev g++-multilib libbenchmark-dev xvfb xauth xdotool x11-utils x11-xserver-utils xsettingsd imagemagick wmctrl openbox fontconfig gdb sway grim wtype weston lintian appstream desktop-file-utils $PACKAGE_PACKAGES"
# KDE's and GNOME's compositors, headless, each on a session bus of its own (dbus-run-session,
# dbus-send, gdbus, and GLib's Python bindings for mutter's remote desktop): KWin with its Breeze
# frames, and mutter; without what they recommend (whole desktops). mutter's screencast is read
# through PipeWire (with WirePlumber, its session manager) by GStreamer's pipewiresrc, videoconvert
# and pngenc. GNOME's shell, headless, in mutter's place (about 150 MB more on Debian 12). The same
# names on Debian 12 (KWin 5.27, mutter and the shell 43) and 13 (KWin 6.3, mutter and the shell 48).
DESKTOP_TEST_PACKAGES="kwin-wayland kwin-style-breeze mutter gnome-shell libglib2.0-bin python3-gi gir1.2-glib-2.0 dbus-daemon dbus-bin
    pipewire wireplumber gstreamer1.0-pipewire gstreamer1.0-tools gstreamer1.0-plugins-base gstreamer1.0-plugins-good"
WINDOWS_PACKAGES="g++-mingw-w64-i686 g++-mingw-w64-x86-64 icoutils wine64"
# The page: emscripten (with node), the font cut down with fontTools, Chromium and Firefox for its
# tests.
PAGE_PACKAGES="cmake make emscripten python3-fonttools fonts-dejavu-core"
PAGE_TEST_PACKAGES="chromium firefox-esr libgtest-dev"
# The ARM builds (arm64, armhf): QEMU's user mode runs their tests, and the binutils for each
# assemble and link them. Their compilers and libraries are unpacked into a cache by arm_root.sh:
# Debian's gcc-multilib (for the 32-bit build) conflicts with every cross gcc, and the machine's
# own architectures stay as they are.
ARM_PACKAGES="qemu-user binutils-aarch64-linux-gnu binutils-arm-linux-gnueabihf"

# install_packages [--no-install-recommends] PACKAGE...
install_packages() {
    local missing=() options=()
    if [ "${1:-}" = --no-install-recommends ]; then
        options=(--no-install-recommends)
        shift
    fi
    for package in "$@"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    if [ "$(id -u)" -ne 0 ]; then
        echo "Some packages are missing. Install them as root with:" >&2
        echo "  apt-get install -y ${options[*]}${options:+ }${missing[*]}" >&2
        echo "or, where sudo is set up:" >&2
        echo "  sudo apt-get install -y ${options[*]}${options:+ }${missing[*]}" >&2
        exit 1
    fi
    echo "Installing ${missing[*]}"
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${options[@]}" "${missing[@]}" >/dev/null
}

# Warnings stop the build under CI (CI=true) and with the compilers the code is kept free of
# warnings under: GCC 12 and 14 (Debian 12 and 13, native and MinGW-w64) and emscripten 3.1.6 and
# 3.1.69. Another compiler's new warnings are shown, and a user's build goes on.
KNOWN_COMPILERS="gcc-12 gcc-14 emscripten-3.1.6 emscripten-3.1.69"

# warnings_as_errors COMPILER: ON or OFF, for TAVREL_WARNINGS_AS_ERRORS.
warnings_as_errors() {
    local compiler=$1 name version
    [ "${CI:-}" = true ] && { echo ON; return; }
    case $compiler in
    emcc) name=emscripten version=$(emcc -dumpversion 2>/dev/null | tail -1) ;;
    *)
        name=gcc
        "$compiler" --version 2>/dev/null | grep -qi clang && name=clang
        version=$("$compiler" -dumpversion 2>/dev/null || true) version=${version%%[!0-9]*}
        ;;
    esac
    case " $KNOWN_COMPILERS " in
    *" $name-$version "*) echo ON ;;
    *) echo "Warnings do not stop this build: $compiler is $name $version, not one the code is checked with" >&2; echo OFF ;;
    esac
}

# configure_and_build DIR [cmake options...]
configure_and_build() {
    local dir=$1; shift
    cmake -S "$PROJECT_DIR" -B "$PROJECT_DIR/$dir" "$@" >/dev/null
    cmake --build "$PROJECT_DIR/$dir" -j "$(nproc)"
}

# build_page DIR [cmake options...]: the page, built with emscripten in DIR (build-web/ for the
# README's commands; the site is DIR/page/). Emscripten's own tools run on node and look for their
# modules where Debian installs them, which a node from elsewhere does not search.
build_page() {
    local dir=$1; shift
    export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
    emcmake cmake -S "$PROJECT_DIR" -B "$PROJECT_DIR/$dir" "$@" >/dev/null
    cmake --build "$PROJECT_DIR/$dir" -j "$(nproc)"
}
