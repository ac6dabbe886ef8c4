"""Takes a picture of mutter's monitor in its own pixels, as a screen recorder does: a screencast
of the monitor through mutter's org.gnome.Mutter.ScreenCast (CreateSession, RecordMonitor, Start),
on the session bus the environment names, whose PipeWire stream GStreamer reads for a few frames
(pipewiresrc, with PipeWire and a session manager running as this user). The last frame is left
as a PNG in the file given. Usage: mutter_picture.py PNG"""
import glob
import shutil
import subprocess
import sys
import tempfile

import gi

gi.require_version("Gio", "2.0")
from gi.repository import Gio, GLib  # noqa: E402

BUS_NAME = "org.gnome.Mutter.ScreenCast"
DISPLAY_CONFIG = "org.gnome.Mutter.DisplayConfig"
# Seconds for mutter to offer its stream, and for GStreamer to read its frames: a loaded host's.
STREAM_WAIT, FRAMES_WAIT = 30, 60
HIDDEN_CURSOR = 0


def call(bus, name, path, interface, method, arguments=None):
    return bus.call_sync(name, path, interface, method, arguments, None, Gio.DBusCallFlags.NONE, -1, None).unpack()


def monitor_connector(bus):
    """The connector of mutter's first monitor (its virtual one: "Meta-0")."""
    _, monitors, _, _ = call(bus, DISPLAY_CONFIG, "/org/gnome/Mutter/DisplayConfig", DISPLAY_CONFIG, "GetCurrentState")
    return monitors[0][0][0]


def stream_node(bus, stream_path, start):
    """Starts the session, and returns the PipeWire node of the stream once mutter offers it."""
    loop = GLib.MainLoop()
    node = []

    def added(_bus, _sender, _path, _interface, _signal, parameters):
        node.append(parameters.unpack()[0])
        loop.quit()

    bus.signal_subscribe(BUS_NAME, BUS_NAME + ".Stream", "PipeWireStreamAdded", stream_path, None,
                         Gio.DBusSignalFlags.NONE, added)
    start()
    GLib.timeout_add_seconds(STREAM_WAIT, loop.quit)
    loop.run()
    if not node:
        sys.exit(f"mutter offered no PipeWire stream within {STREAM_WAIT}s")
    return node[0]


def main():
    picture = sys.argv[1]
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    session_path, = call(bus, BUS_NAME, "/org/gnome/Mutter/ScreenCast", BUS_NAME, "CreateSession",
                         GLib.Variant("(a{sv})", ({},)))
    session = (bus, BUS_NAME, session_path, BUS_NAME + ".Session")
    stream_path, = call(*session, "RecordMonitor", GLib.Variant(
        "(sa{sv})", (monitor_connector(bus), {"cursor-mode": GLib.Variant("u", HIDDEN_CURSOR)})))
    try:
        node = stream_node(bus, stream_path, lambda: call(*session, "Start"))
        with tempfile.TemporaryDirectory() as frames:
            # The first frames may be of the stream's start; the third is the monitor as it is.
            try:
                finished = subprocess.run(
                    ["gst-launch-1.0", "-q", "pipewiresrc", f"path={node}", "num-buffers=3", "!", "videoconvert", "!",
                     "pngenc", "compression-level=1", "snapshot=false", "!", "multifilesink", f"location={frames}/frame-%d.png"],
                    capture_output=True, text=True, timeout=FRAMES_WAIT, check=False)
            except subprocess.TimeoutExpired:
                sys.exit(f"GStreamer read no frames of PipeWire's node {node} within {FRAMES_WAIT}s")
            taken = sorted(glob.glob(f"{frames}/frame-*.png"), key=lambda name: int(name.rsplit("-", 1)[1][:-4]))
            if finished.returncode != 0 or not taken:
                said = " ".join(line for line in (finished.stdout + finished.stderr).splitlines() if "ERROR" in line or "error" in line)
                sys.exit(f"GStreamer took no picture of node {node}: {said[-500:]}")
            shutil.move(taken[-1], picture)
    finally:
        # A session mutter has ended itself is gone already: what ended it is the error to tell.
        try:
            call(*session, "Stop")
        except GLib.Error:
            pass


if __name__ == "__main__":
    main()
