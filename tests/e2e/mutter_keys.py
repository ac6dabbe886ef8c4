"""Presses and releases keys, and moves and clicks the pointer, through mutter's remote desktop
(org.gnome.Mutter.RemoteDesktop: CreateSession, Start, then NotifyKeyboardKeycode,
NotifyPointerMotionRelative, NotifyPointerButton) on the session bus the environment names. Reads
one a line on stdin: an evdev key code ("30"), "move DX DY" (in logical pixels) or "click" (the
left button); says "ready" once it can, and "sent LINE" after each.

mutter makes its virtual keyboard on the first key it is sent, and that key reaches no window: a
Shift goes first, before anything is there to get it. The session lasts as long as this program's
connection, so it stays until stdin ends."""
import sys

import gi

gi.require_version("Gio", "2.0")
from gi.repository import Gio, GLib  # noqa: E402

BUS_NAME = "org.gnome.Mutter.RemoteDesktop"
LEFT_SHIFT = 42
LEFT_BUTTON = 0x110


def proxy(bus, path, interface):
    return Gio.DBusProxy.new_sync(bus, Gio.DBusProxyFlags.NONE, None, BUS_NAME, path, interface, None)


def main():
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    desktop = proxy(bus, "/org/gnome/Mutter/RemoteDesktop", BUS_NAME)
    path, = desktop.call_sync("CreateSession", None, Gio.DBusCallFlags.NONE, -1, None).unpack()
    session = proxy(bus, path, BUS_NAME + ".Session")
    session.call_sync("Start", None, Gio.DBusCallFlags.NONE, -1, None)

    def notify(method, signature, *arguments):
        session.call_sync(method, GLib.Variant(signature, arguments), Gio.DBusCallFlags.NONE, -1, None)

    def press(code):
        for pressed in (True, False):
            notify("NotifyKeyboardKeycode", "(ub)", code, pressed)

    press(LEFT_SHIFT)
    print("ready", flush=True)
    for line in sys.stdin:
        words = line.split()
        if not words:
            continue
        if words[0] == "move":
            notify("NotifyPointerMotionRelative", "(dd)", float(words[1]), float(words[2]))
        elif words[0] == "click":
            for pressed in (True, False):
                notify("NotifyPointerButton", "(ib)", LEFT_BUTTON, pressed)
        else:
            press(int(words[0]))
        print("sent " + " ".join(words), flush=True)
    session.call_sync("Stop", None, Gio.DBusCallFlags.NONE, -1, None)


if __name__ == "__main__":
    main()
