"""The frames a native Wayland window showed, from its WAYLAND_DEBUG log, as a record for
tick_rules.py. The log stamps each buffer attached (a frame shown) but not the turns: the turn
that ran a frame's tick began after the frame before it was shown, and each frame is recorded as
a turn over that span. The rules then find a frame queued or caught up, or two in one slot of
1/64 s; a tick whose frame is not shown (the compositor holding both buffers) they cannot see.
The frames are those of lines FIRST to LAST (from 0, LAST left out).
Usage: wayland_turns.py LOG FIRST LAST > RECORD.json"""
import json
import re
import sys

# libwayland stamps its lines with the microseconds of the real-time clock, kept in 32 bits.
WRAP = 2**32 / 1000
# Times this close to a slot's edge may count on either side: the finest phase tick_rules.py
# tries, and the real-time clock's drift from the program's over a few seconds.
RESOLUTION = 0.2


def shown_frames(lines):
    """The moments, in ms, of the buffers attached in the log's lines."""
    shown = []
    for line in lines:
        stamped = re.match(r"\[\s*(\d+\.\d+)\]", line)
        if stamped and re.search(r"-> wl_surface[@#]\d+\.attach\(", line):
            at = float(stamped[1])
            while shown and at < shown[-1] - WRAP / 2:
                at += WRAP
            shown.append(at)
    return shown


def record(shown):
    """The record of the frames shown at the moments given, each a turn since the one before."""
    turns = [{"start": before, "end": at, "ticks": {"frames": 1}} for before, at in zip(shown, shown[1:])]
    return {"period": 15.625, "resolution": RESOLUTION, "timers": {"frames": 1}, "turns": turns}


if __name__ == "__main__":
    log, first, last = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
    with open(log, errors="replace") as file:
        shown = shown_frames(file.readlines()[first:last])
    if len(shown) < 2:
        sys.exit(f"{len(shown)} frames in lines {first} to {last} of {log}")
    json.dump(record(shown), sys.stdout)
