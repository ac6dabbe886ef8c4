#!/bin/bash
# Runs a command where arm64 and armhf programs start as any other: in a user and mount namespace
# of its own, whose binfmt_misc hands ARM programs to QEMU's static emulators from the ARM cache
# (arm_root.sh's prepare_arm_emulator). Nothing of the machine's binfmt_misc changes, and it
# need not be mounted at all. The handlers are registered with F, the emulator opened once here,
# so that they work inside an ARM chroot too, and P, so that a program keeps the name it was
# started by. An ARM program started outside a chroot finds its libraries through QEMU_LD_PREFIX,
# which the caller sets.
#
# Usage: arm_binfmt.sh COMMAND [ARGUMENT...]. Exits 77 (saying why in one line) where the
# namespace cannot be made: it needs root, to map every user id up to 65535 (sway's nobody and a
# chroot's users among them), a process outside any chroot, and Linux 6.7 or later, which lets a
# user namespace mount its own binfmt_misc. Otherwise its status is the command's.
set -u
. "$(dirname "${BASH_SOURCE[0]}")/arm_root.sh"

if [ -z "${TAVREL_IN_ARM_BINFMT:-}" ]; then
    [ "$(id -u)" = 0 ] || { echo "SKIP: a private binfmt_misc for ARM programs needs root, to map every user id into its namespace"; exit 77; }
    [ $# -gt 0 ] || fail "usage: arm_binfmt.sh COMMAND [ARGUMENT...]"
    # Linux makes no user namespace for a process in a chroot, nor where the administrator
    # turned them off.
    if ! why=$(unshare --user true 2>&1); then
        echo "SKIP: this system makes no user namespace here, for a binfmt_misc of the ARM programs' own (in a chroot it cannot): ${why#unshare: }"
        exit 77
    fi
    prepare_arm_emulator
    # The namespace's child waits for its id maps, which only a process outside may write.
    unshare --user --mount --propagation private env TAVREL_IN_ARM_BINFMT=1 bash "$(realpath "${BASH_SOURCE[0]}")" "$@" &
    child=$!
    own=$(readlink /proc/self/ns/user)
    for _ in $(seq 1200); do
        namespace=$(readlink "/proc/$child/ns/user" 2>/dev/null) || break
        [ "$namespace" != "$own" ] && break
        sleep 0.05
    done
    echo "0 0 65536" >"/proc/$child/uid_map" 2>/dev/null && echo "0 0 65536" >"/proc/$child/gid_map" 2>/dev/null \
        || { kill "$child" 2>/dev/null; wait "$child" 2>/dev/null; fail "could not map the user ids of the ARM programs' namespace"; }
    wait "$child"
    exit
fi

for _ in $(seq 1200); do
    [ -n "$(cat /proc/self/uid_map)" ] && [ -n "$(cat /proc/self/gid_map)" ] && break
    sleep 0.05
done
[ "$(id -u)" = 0 ] || fail "the ARM programs' namespace got no user ids"
mount -t binfmt_misc binfmt_misc /proc/sys/fs/binfmt_misc 2>/dev/null \
    || { echo "SKIP: this kernel ($(uname -r)) lets no user namespace mount a binfmt_misc of its own (Linux 6.7 and later do)"; exit 77; }

# register NAME EMULATOR: a handler for the ELF programs Debian's qemu-user-static hands to it,
# by the magic and mask it names for them.
register() {
    local name=$1 emulator=$ARM_CACHE/qemu/usr/bin/$2 rule=$ARM_CACHE/qemu/usr/share/binfmts/$2
    rule=${rule%-static}
    [ -x "$emulator" ] && [ -f "$rule" ] || fail "no $emulator and $rule in the ARM cache"
    local magic mask
    magic=$(sed -n 's/^magic //p' "$rule") mask=$(sed -n 's/^mask //p' "$rule")
    echo ":$name:M::$magic:$mask:$emulator:FP" >/proc/sys/fs/binfmt_misc/register \
        || fail "binfmt_misc refused the handler for $name"
}
register tavrel-aarch64 qemu-aarch64-static
register tavrel-arm qemu-arm-static
exec "$@"
