"""Presses and releases keys, given as evdev key codes, through KWin's fake input protocol
(org_kde_kwin_fake_input: authenticate, then keyboard_key), on the compositor WAYLAND_DISPLAY names
in XDG_RUNTIME_DIR; returns once KWin has handled them. Usage: kwin_keys.py CODE..."""
import struct
import sys

from wayland_wire import Connection, string

# The requests' opcodes, in the order the protocol declares them.
AUTHENTICATE, KEYBOARD_KEY = 0, 10


def main():
    connection = Connection()
    offered = connection.globals()
    _, version = offered.get("org_kde_kwin_fake_input", (None, 0))
    if version < 4:
        sys.exit(f"KWin offers no fake keyboard input (org_kde_kwin_fake_input version {version})")
    fake_input = connection.bind(offered, "org_kde_kwin_fake_input", 4)
    connection.send(fake_input, AUTHENTICATE, string("tavrel tests") + string("keys for the window under test"))
    for code in map(int, sys.argv[1:]):
        for state in (1, 0):
            connection.send(fake_input, KEYBOARD_KEY, struct.pack("<II", code, state))
    connection.roundtrip()


if __name__ == "__main__":
    main()
