"""Prints the symbols the keyboard's keymap gives a key, by its XKB name (AC11: the key right of
the semicolon's), in its first group, as the compositor WAYLAND_DISPLAY names hands the keymap to
its clients: "dead_acute dead_diaeresis apostrophe quotedbl" where that key is a dead key.
Usage: seat_keymap.py KEY_NAME"""
import mmap
import os
import re
import struct
import sys

from wayland_wire import Connection

GET_KEYBOARD, KEYMAP, XKB_V1 = 1, 0, 1


def main():
    connection = Connection()
    offered = connection.globals()
    if "wl_seat" not in offered:
        sys.exit("the compositor offers no seat")
    seat = connection.bind(offered, "wl_seat", 1)
    keyboard = connection.new_id()
    connection.send(seat, GET_KEYBOARD, struct.pack("<I", keyboard))
    keymaps = []

    def note_keymap(sender, opcode, payload):
        if sender == keyboard and opcode == KEYMAP:
            keymaps.append(struct.unpack_from("<II", payload) + (connection.descriptors.pop(0),))

    connection.roundtrip(note_keymap)
    if not keymaps or keymaps[-1][0] != XKB_V1:
        sys.exit("the compositor sent no XKB keymap")
    _, size, descriptor = keymaps[-1]
    with mmap.mmap(descriptor, size, mmap.MAP_PRIVATE, mmap.PROT_READ) as text:
        keymap = text[:].split(b"\0")[0].decode()
    os.close(descriptor)
    # The symbols' list, not a group's name: a keymap may name them ("symbols[Group1]= [ ... ]").
    key = re.search(r"key\s+<" + re.escape(sys.argv[1]) + r">\s*\{[^}]*?\[(?!Group)([^\]]*)\]", keymap)
    if not key:
        sys.exit(f"the keymap has no key <{sys.argv[1]}>")
    print(" ".join(symbol.strip() for symbol in key.group(1).split(",")))


if __name__ == "__main__":
    main()
