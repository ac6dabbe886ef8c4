#!/bin/bash
# Instructions per frame off screen of an ARM build, counted under qemu-user, for each blend path
# named: time under emulation says nothing of an ARM processor, and valgrind does not run ARM
# programs here. QEMU logs each block of guest code it translates (-d in_asm: its instructions,
# and the function they are in) and each block it runs (-d exec; nochain, so that no block runs
# unlogged from the one before); the instructions of the blocks run are added up: the exact count
# of guest instructions executed, the same on every run. tavrel_frame_count runs FEW and MANY
# frames of a fixed field, and the difference gives one frame's, the start-up and the font
# dropped out; "of which the blend" are those in the blend's functions.
# Usage: bench/qemu_counts.sh ARM_BUILD_DIR DPI PATH...   (e.g. build-arm64 96 scalar neon)
set -u
BUILD=$1 DPI=$2; shift 2
FEW=${FEW:-5} MANY=${MANY:-25}
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
cached() { sed -n "s/^$1:[A-Z]*=//p" "$BUILD/CMakeCache.txt"; }
ROOT=$(cached TAVREL_ARM_ROOT) QEMU=$(cached TAVREL_ARM_QEMU_PROGRAM)
[ -n "$ROOT" ] && [ -x "$QEMU" ] || { echo "$BUILD is not an ARM build (cmake/linux-arm64.cmake)" >&2; exit 1; }
[ -x "$BUILD/bench/tavrel_frame_count" ] || { echo "no $BUILD/bench/tavrel_frame_count: build the benchmarks" >&2; exit 1; }

# "INSTRUCTIONS BLEND_INSTRUCTIONS" of one run of tavrel_frame_count with the arguments given.
count() {
    rm -f "$WORK/log" && mkfifo "$WORK/log"
    awk '
        function key(address) { sub(/^0x/, "", address); sub(/:$/, "", address); sub(/^0+/, "", address); return address }
        /^IN:/ { reading = 1; first = ""; n = 0; name = $2; next }
        reading && /^0x[0-9a-f]+:/ { if (first == "") first = key($1); ++n; next }
        reading && /^$/ { if (first != "") { size[first] = n; blend[first] = name ~ /Blend/ } reading = 0; next }
        /^Trace / {
            split($4, fields, "/"); pc = key(fields[2])
            if (!(pc in size)) { ++unknown; next }
            total += size[pc]; if (blend[pc]) blended += size[pc]
        }
        END { if (unknown) print unknown " blocks run were never seen translated" > "/dev/stderr"; printf "%d %d\n", total, blended }
    ' <"$WORK/log" >"$WORK/count" &
    "$QEMU" -L "$ROOT" -E FONTCONFIG_FILE="$ROOT/../fonts.conf" -d in_asm,exec,nochain -D "$WORK/log" "$BUILD/bench/tavrel_frame_count" "$@" >/dev/null || { echo "tavrel_frame_count $* failed" >&2; exit 1; }
    wait
    cat "$WORK/count"
}

printf '%-8s %10s %18s %18s\n' path dpi "instructions/frame" "of which the blend"
for path in "$@"; do
    read -r few_total few_blend < <(count "$DPI" "$FEW" "$path")
    read -r many_total many_blend < <(count "$DPI" "$MANY" "$path")
    frames=$((MANY - FEW))
    printf '%-8s %10s %18d %18d\n' "$path" "$DPI" $(((many_total - few_total) / frames)) $(((many_blend - few_blend) / frames))
done
