#!/bin/bash
# An arm64 or armhf Debian of the release the machine runs, in a folder, and commands run in it
# through the private binfmt (arm_binfmt.sh): debootstrap's first stage on the machine, its
# second under QEMU. Inside, /proc, /sys, /dev/pts, /dev/shm and the X server's sockets are the
# machine's, so that a program started there shows its window on a display of the machine's.
#
# Usage: arm_chroot.sh ARCH FOLDER [COMMAND [ARGUMENT...]]
#   makes FOLDER a Debian for ARCH where it is not one yet (minbase), then runs COMMAND as root in
#   it, a login shell's environment with DISPLAY passed on.
set -euo pipefail
TOOLS=$(dirname "$(realpath "${BASH_SOURCE[0]}")")
. "$TOOLS/arm_root.sh"
[ $# -ge 2 ] || fail "usage: arm_chroot.sh ARCH FOLDER [COMMAND [ARGUMENT...]]"
architecture=$1 folder=$(realpath -m "$2"); shift 2
arm_triplet "$architecture" >/dev/null
release=$(. /etc/os-release && echo "$VERSION_CODENAME")

if [ ! -e "$folder/.tavrel-complete" ]; then
    command -v debootstrap >/dev/null || fail "debootstrap is needed (Debian: debootstrap)"
    echo "Making a $release $architecture Debian in $folder"
    debootstrap --foreign --arch="$architecture" --variant=minbase "$release" "$folder" http://deb.debian.org/debian >/dev/null \
        || fail "debootstrap could not fetch $release for $architecture: $(tail -3 "$folder/debootstrap/debootstrap.log")"
    # In a user namespace no device can be made: debootstrap takes those its first stage made,
    # as in a container.
    bash "$TOOLS/arm_binfmt.sh" env container=lxc chroot "$folder" /debootstrap/debootstrap --second-stage >/dev/null \
        || fail "debootstrap's second stage failed: $(tail -3 "$folder/debootstrap/debootstrap.log" 2>/dev/null)"
    cat >"$folder/etc/apt/sources.list" <<SOURCES
deb http://deb.debian.org/debian $release main
deb http://deb.debian.org/debian $release-updates main
deb http://deb.debian.org/debian-security $release-security main
SOURCES
    touch "$folder/.tavrel-complete"
fi
[ $# -gt 0 ] || exit 0

cp /etc/resolv.conf "$folder/etc/resolv.conf"
mkdir -p "$folder/tmp/.X11-unix"
exec bash "$TOOLS/arm_binfmt.sh" bash -c '
    folder=$1; shift
    for mount in /proc /sys /dev/pts /dev/shm /tmp/.X11-unix; do
        [ -d "$mount" ] && mount --rbind "$mount" "$folder$mount"
    done
    exec chroot "$folder" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root TERM=dumb LANG=C.UTF-8 ${DISPLAY:+DISPLAY=$DISPLAY} "$@"' \
    arm_chroot "$folder" "$@"
