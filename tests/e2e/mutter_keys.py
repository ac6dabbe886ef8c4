"""Presses and releases keys, given as evdev key codes one a line on stdin, through mutter's remote
desktop (org.gnome.Mutter.RemoteDesktop: CreateSession, Start, NotifyKeyboardKeycode) on the
session bus the environment names; says "ready" once it can, and "sent CODE" after each key.

mutter makes its virtual keyboard on the first key it is sent, and that key reaches no window: a
Shift goes first, before anything is there to get it. The session lasts as long as this program's
connection, so it stays until stdin ends."""
import sys

import gi

gi.require_version("Gio", "2.0")
from gi.repository import Gio, GLib  # noqa: E402

BUS_NAME = "org.gnome.Mutter.RemoteDesktop"
LEFT_SHIFT = 42


def proxy(bus, path, interface):
    return Gio.DBusProxy.new_sync(bus, Gio.DBusProxyFlags.NONE, None, BUS_NAME, path, interface, None)


def main():
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    desktop = proxy(bus, "/org/gnome/Mutter/RemoteDesktop", BUS_NAME)
    path, = desktop.call_sync("CreateSession", None, Gio.DBusCallFlags.NONE, -1, None).unpack()
    session = proxy(bus, path, BUS_NAME + ".Session")
    session.call_sync("Start", None, Gio.DBusCallFlags.NONE, -1, None)

    def press(code):
        for pressed in (True, False):
            session.call_sync("NotifyKeyboardKeycode", GLib.Variant("(ub)", (code, pressed)), Gio.DBusCallFlags.NONE, -1, None)

    press(LEFT_SHIFT)
    print("ready", flush=True)
    for line in sys.stdin:
        if line.strip():
            press(int(line))
            print(f"sent {int(line)}", flush=True)
    session.call_sync("Stop", None, Gio.DBusCallFlags.NONE, -1, None)


if __name__ == "__main__":
    main()
