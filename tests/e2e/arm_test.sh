#!/bin/bash
# End-to-end: an ARM build's program, run under QEMU through a private binfmt_misc
# (tools/arm_binfmt.sh), in the window's tests under Xvfb or sway. Usage:
#   arm_test.sh ARM_BUILD SUITE SCENARIO
# SUITE is window (window_test.sh) or wayland (wayland_test.sh). A scenario that shows nothing of
# the program under an emulator says why in one line and is skipped.
set -u
ARM_BUILD=$1 SUITE=$2 SCENARIO=$3
E2E_DIR=$(dirname "$(realpath "$0")")
fail() { echo "FAIL: $*" >&2; exit 1; }
skip() { echo "SKIP: $*"; exit 77; }

case "$SUITE:$SCENARIO" in
window:glyphs-made-before-the-ticks | window:scale-set-while-opening-followed)
    skip "the machine's gdb cannot stop a program QEMU runs: the scenario's breakpoints are the native build's to reach" ;;
window:few-descriptors-named)
    skip "QEMU takes file descriptors of its own before the program opens any: the limit would be QEMU's" ;;
window:click-storm-loses-no-key)
    skip "the clicks' memory would be QEMU's translated code as much as the program's" ;;
wayland:frame-drawn-where-the-compositor-draws-none)
    skip "the ARM root holds the libraries the build links, not libdecor's plugins (recommended packages): the frame is the native build's to show" ;;
wayland:one-thread-and-memory-as-on-x11)
    skip "QEMU runs threads and holds memory of its own beside the program's" ;;
esac

root=$(sed -n 's/^TAVREL_ARM_ROOT:PATH=//p' "$ARM_BUILD/CMakeCache.txt")
[ -d "$root" ] || fail "no ARM root for $ARM_BUILD (tools/arm_root.sh)"
[ -x "$ARM_BUILD/tavrel" ] || fail "no $ARM_BUILD/tavrel"
qemu=$(sed -n 's/^TAVREL_ARM_QEMU_PROGRAM:FILEPATH=//p' "$ARM_BUILD/CMakeCache.txt")

if [ -z "${TAVREL_ARM_VIEW:-}" ]; then
    exec env TAVREL_ARM_VIEW=1 bash "$E2E_DIR/../../tools/arm_binfmt.sh" bash "$(realpath "$0")" "$@"
fi

# Inside the namespace: the root and a font configuration where nobody (sway's user) reaches them
# too, mounted over a folder of this namespace's; the root's own folder may lie in a home folder
# only its user can enter. Fontconfig writes its caches into a folder of the view's, never over
# the machine's.
view=$(mktemp -d /tmp/tavrel-arm-view.XXXXXX)
trap 'umount "$view/root" 2>/dev/null; rm -rf "$view"' EXIT
chmod 755 "$view"
mkdir "$view/root" "$view/fontconfig"
chmod 1777 "$view/fontconfig"
mount --bind "$root" "$view/root" || fail "cannot mount the ARM root in the namespace"
. "$E2E_DIR/../../tools/arm_root.sh"
write_arm_fonts_conf "$view/fonts.conf" "$view/fontconfig"
chmod 644 "$view/fonts.conf"
export QEMU_LD_PREFIX=$view/root FONTCONFIG_FILE=$view/fonts.conf TAVREL_E2E_EMULATOR=${qemu##*/}
bash "$E2E_DIR/${SUITE}_test.sh" "$ARM_BUILD/tavrel" "$SCENARIO"
