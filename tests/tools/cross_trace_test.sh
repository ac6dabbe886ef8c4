#!/bin/bash
# tavrel-trace built for another processor (an ARM build, run under qemu-user by the launcher its
# build leaves) against the native one:
# - the JSON, every byte of it, the same, into a pipe whose reader is slow to start, and the same
#   failures with the same message and status;
# - the frame saved with --png the same size, and every channel of every pixel within TOLERANCE of
#   the native one's: 0 where FreeType computes as it does here (arm64), 1 where its 32-bit
#   arithmetic rounds the coverage of some glyph edges otherwise (armhf, as on i386). Either way
#   the ink lies in the same places: a pixel the native frame leaves bare is at most TOLERANCE
#   in any channel.
# Usage: cross_trace_test.sh NATIVE_TAVREL_TRACE OTHER_TAVREL_TRACE_LAUNCHER TOLERANCE
set -u
NATIVE=$1
OTHER=$2
TOLERANCE=$3
WORK_DIR=$(mktemp -d)
trap 'rm -rf "$WORK_DIR"' EXIT
failures=0
[ -x "$OTHER" ] || { echo "FAIL: no trace to compare at $OTHER" >&2; exit 1; }
command -v convert >/dev/null || { echo "FAIL: ImageMagick's convert is needed to read the frames (Debian: imagemagick)" >&2; exit 1; }

# The frame drawn with the window font at a scale, by both; then their pixels compared.
compare_png() {
    local name=$1; shift
    "$NATIVE" "$@" --png "$WORK_DIR/$name-native.png" >/dev/null 2>"$WORK_DIR/native.err" \
        || { echo "FAIL: the native trace drew no frame ($*): $(cat "$WORK_DIR/native.err")" >&2; failures=$((failures + 1)); return; }
    "$OTHER" "$@" --png "$WORK_DIR/$name-other.png" >/dev/null 2>"$WORK_DIR/other.err" \
        || { echo "FAIL: the cross-built trace drew no frame ($*): $(cat "$WORK_DIR/other.err")" >&2; failures=$((failures + 1)); return; }
    local image
    for image in native other; do
        convert "$WORK_DIR/$name-$image.png" -format '%w %h\n' -write info:"$WORK_DIR/$name-$image.size" \
            -depth 8 rgb:"$WORK_DIR/$name-$image.rgb" || { echo "FAIL: cannot read $name-$image.png" >&2; failures=$((failures + 1)); return; }
    done
    python3 - "$WORK_DIR/$name" "$TOLERANCE" "$*" <<'PYTHON' || failures=$((failures + 1))
import sys

base, tolerance, arguments = sys.argv[1], int(sys.argv[2]), sys.argv[3]
sizes = [open(f"{base}-{image}.size").read().split() for image in ("native", "other")]
if sizes[0] != sizes[1]:
    sys.exit(f"FAIL: {arguments}: the frame is {'x'.join(sizes[1])} pixels, natively {'x'.join(sizes[0])}")
native, other = (open(f"{base}-{image}.rgb", "rb").read() for image in ("native", "other"))
width = int(sizes[0][0])
inked = sum(1 for index in range(0, len(native), 3) if any(native[index:index + 3]))
if inked < len(native) // 3 // 20:
    sys.exit(f"FAIL: {arguments}: the native frame has ink in only {inked} pixels: nothing to compare")
differing, largest, first = 0, 0, None
for index, (a, b) in enumerate(zip(native, other)):
    if a != b:
        differing += 1
        largest = max(largest, abs(a - b))
        if first is None:
            first = index
if largest > tolerance:
    pixel = first // 3
    sys.exit(f"FAIL: {arguments}: {differing} channels differ, by up to {largest} (allowed: {tolerance}); the first at "
             f"{pixel % width},{pixel // width}: native {tuple(native[pixel * 3:pixel * 3 + 3])}, cross-built {tuple(other[pixel * 3:pixel * 3 + 3])}")
print(f"{arguments}: {'x'.join(sizes[0])} pixels, {inked} with ink; {differing} channels differ by 1" if differing else
      f"{arguments}: {'x'.join(sizes[0])} pixels, {inked} with ink, every one the same")
PYTHON
}

other_trace() { "$OTHER" "$@"; }
OTHER_NAME=cross-built
. "$(dirname "$(realpath "$0")")/trace_cases.sh"
compare_trace_cases

compare_png at-96-dpi --client 545 336 --steps 200 --state 12345
compare_png at-144-dpi --client 818 504 --steps 120 --state 777 --dpi 144
compare_png at-192-dpi --client 1090 672 --steps 200 --state 12345 --dpi 192
[ "$failures" -eq 0 ] || exit 1
echo "the cross-built trace matched the native one in every case"
