"""tick_rules.py on simulated programs: one that keeps the rules passes whatever the host's delays,
and each way of breaking them is caught. Usage: tick_rules_test.py"""
import contextlib
import io
import json
import math
import os
import random
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import tick_rules  # noqa: E402
import wayland_turns  # noqa: E402

PERIOD = 15.625


def simulate(seconds=5, phase=3.0, delays=lambda rng: 0.3, turn_length=lambda rng: 0.4, catch_up=False,
             lose_every=0, wait_extra=0.0, seed=1):
    """A program with one timer driven by a host that wakes it late by delays(rng); its turns
    last turn_length(rng). The faults: catching up missed ticks, losing every n-th due tick,
    asking to wake later than the next grid point."""
    rng = random.Random(seed)
    turns, requests = [], []
    next_due = phase + PERIOD
    now = phase
    wake = now
    due_count = 0
    while now < seconds * 1000:
        requested = max(next_due, now) + wait_extra
        requests.append({"at": now, "delay": math.ceil(requested - now)})
        wake = max(now, math.ceil(requested - now) + now + delays(rng))
        start = wake
        ticks = 0
        time = start
        while next_due <= time:
            due_count += 1
            if lose_every and due_count % lose_every == 0:
                next_due = phase + PERIOD * (math.floor((time - phase) / PERIOD) + 1)
                continue
            ticks += 1
            time += turn_length(rng)
            if catch_up:
                next_due += PERIOD
            else:
                next_due = phase + PERIOD * (math.floor((time - phase) / PERIOD) + 1)
        turns.append({"start": start, "end": max(time, start + 0.05), "ticks": {"frames": ticks}})
        now = turns[-1]["end"]
    return {"period": PERIOD, "resolution": 0.2, "timers": {"frames": 1}, "turns": turns, "requests": requests}


def problems(record, with_requests=True):
    if not with_requests:
        record = dict(record, requests=None)
    with contextlib.redirect_stdout(io.StringIO()):
        return tick_rules.check(record)


def loaded_host(rng):
    """Mostly on time, now and then a stall of up to 80 ms."""
    return rng.expovariate(1 / 40) if rng.random() < 0.1 else rng.uniform(0, 2)


class RulesKept(unittest.TestCase):
    def test_an_idle_host(self):
        self.assertEqual(problems(simulate()), [])

    def test_a_loaded_host_with_long_turns(self):
        record = simulate(delays=loaded_host, turn_length=lambda rng: rng.uniform(0.2, 25))
        self.assertEqual(problems(record), [])
        self.assertEqual(problems(record, with_requests=False), [])


class RulesBroken(unittest.TestCase):
    def test_catching_up_after_a_stall(self):
        self.assertTrue(problems(simulate(delays=loaded_host, catch_up=True)))

    def test_a_tick_lost(self):
        self.assertTrue(problems(simulate(lose_every=50)))

    def test_waiting_a_period_too_long(self):
        record = simulate(wait_extra=PERIOD)
        self.assertTrue(problems(record))
        self.assertTrue(problems(record, with_requests=False))


def shown_frames(record, not_shown_every=0):
    """The moments a window shows the frames of a simulated record, each as its share of the turn
    ends; every n-th is not shown (the compositor holding both buffers)."""
    shown = []
    for turn in record["turns"]:
        count = turn["ticks"]["frames"]
        shown += [turn["start"] + (index + 1) * (turn["end"] - turn["start"]) / count for index in range(count)]
    return [at for index, at in enumerate(shown) if not not_shown_every or index % not_shown_every]


class RulesOnFramesShown(unittest.TestCase):
    """The record of the frames a Wayland window showed (wayland_turns.py): no turns, and a frame
    may go unshown."""

    def test_a_loaded_host_with_long_turns_and_frames_not_shown(self):
        record = simulate(delays=loaded_host, turn_length=lambda rng: rng.uniform(0.2, 25))
        self.assertEqual(problems(wayland_turns.record(shown_frames(record, not_shown_every=7))), [])

    def test_catching_up_after_a_stall(self):
        record = simulate(delays=loaded_host, catch_up=True)
        self.assertTrue(problems(wayland_turns.record(shown_frames(record))))

    def test_frames_faster_than_the_ticks(self):
        self.assertTrue(problems(wayland_turns.record([index * 12.0 for index in range(300)])))

    def test_stamps_read_across_the_clocks_wrap(self):
        lines = [f"[{at:11.3f}]  -> wl_surface@3.attach(wl_buffer@9, 0, 0)\n" for at in (4294967.200, 0.100, 15.725)]
        self.assertEqual(wayland_turns.shown_frames(lines), [4294967.2, 4294967.396, 4294983.021])


def wine_record(lines, settle=0):
    """wine_turns.py's record of strace lines of a relay trace."""
    with tempfile.NamedTemporaryFile("w", suffix=".txt") as trace:
        trace.write("".join(lines))
        trace.flush()
        made = subprocess.run([sys.executable, os.path.join(os.path.dirname(os.path.abspath(__file__)), "wine_turns.py"), trace.name, str(settle)],
                              capture_output=True, text=True, check=True)
    return json.loads(made.stdout)


class WineTurns(unittest.TestCase):
    """The turns of a Windows build under Wine, from the relay trace's lines as strace stamps them."""

    @staticmethod
    def line(at, what):
        return f'{at / 1000:.6f} write(2, "0024:{what}(...) ret=00401000\\n", 40) = 40\n'

    def test_the_turn_the_program_ended_in_is_cut_at_its_last_frame(self):
        # A tick a slot, then a key that wakes the program two slots later and ends it there.
        lines = []
        for slot in range(1, 200):
            at = 1000 + slot * PERIOD
            lines += [self.line(at + 0.1, "Ret  user32.MsgWaitForMultipleObjects"), self.line(at + 0.3, "Call gdi32.SetDIBitsToDevice"),
                      self.line(at + 0.5, "Call user32.MsgWaitForMultipleObjects")]
        lines.append(self.line(1000 + 201.5 * PERIOD, "Ret  user32.MsgWaitForMultipleObjects"))
        record = wine_record(lines)
        self.assertEqual(len(record["turns"]), 199)
        self.assertEqual(problems(record), [])


if __name__ == "__main__":
    unittest.main()
