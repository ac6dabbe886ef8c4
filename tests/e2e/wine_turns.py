"""The turns of a Windows build under Wine, as a record for tick_rules.py, from Wine's relay trace
of user32.MsgWaitForMultipleObjects and gdi32.SetDIBitsToDevice as strace saw the program write it
(strace -ttt -e trace=write): each line is stamped when it is written, the program held until
then. A turn runs from a wait's return (or, before the first wait, from the first image: a
program that is always behind never waits) to the next wait's call, and its frames are the images
it shows. Only the thread that shows the images counts.
The turns over by the first seconds given are left out (the prefix settling).
Usage: wine_turns.py STRACE_OUTPUT SETTLE_SECONDS > RECORD.json"""
import json
import re
import sys

LINE = re.compile(r'^(?:\d+ +)?(\d+\.\d+) write\(2, "(?:[0-9.]+:)?([0-9a-f]{4,}):(Call|Ret) +(user32\.MsgWaitForMultipleObjects|gdi32\.SetDIBitsToDevice)\(', re.MULTILINE)

trace, settle = sys.argv[1], float(sys.argv[2])
with open(trace, errors="replace") as file:
    calls = [(float(at) * 1000, thread, kind + " " + call) for at, thread, kind, call in LINE.findall(file.read())]
drawing = next((thread for _, thread, what in calls if what == "Call gdi32.SetDIBitsToDevice"), None)
turns = []
turn = None
for at, thread, what in calls:
    if thread != drawing:
        continue
    if what == "Ret user32.MsgWaitForMultipleObjects":
        turn = {"start": at, "end": at, "ticks": {"frames": 0}}
    elif what == "Call user32.MsgWaitForMultipleObjects" and turn:
        turn["end"] = at
        turns.append(turn)
        turn = None
    elif what == "Call gdi32.SetDIBitsToDevice":
        if not turn and not turns:
            turn = {"start": at, "end": at, "ticks": {"frames": 0}}
        if turn:
            turn["ticks"]["frames"] += 1
            turn["end"] = at
# The program ended in the turn no wait closes: the key that ended it was handled before any tick
# that turn might have run, so only the ticks it did run count.
if turn and turn["ticks"]["frames"]:
    turns.append(turn)
if not any(turn["ticks"]["frames"] for turn in turns):
    sys.exit("no frames in the trace")
first_frame = next(turn["start"] for turn in turns if turn["ticks"]["frames"])
turns = [turn for turn in turns if turn["end"] >= first_frame + settle * 1000]
# strace stamps microseconds of the real-time clock; times this close to a slot's edge may count
# on either side (the finest phase tick_rules.py tries, and that clock's drift from the program's).
json.dump({"period": 15.625, "resolution": 0.2, "timers": {"frames": 1}, "turns": turns}, sys.stdout)
