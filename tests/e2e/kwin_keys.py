"""Presses and releases keys, given as evdev key codes, through KWin's fake input protocol
(org_kde_kwin_fake_input: authenticate, then keyboard_key), on the compositor WAYLAND_DISPLAY names
in XDG_RUNTIME_DIR; returns once KWin has handled them. Usage: kwin_keys.py CODE..."""
import os
import socket
import struct
import sys

# Object ids, in the order they are made: the compositor takes a client's new ids only in turn.
DISPLAY, REGISTRY, GLOBALS_DONE, FAKE_INPUT, KEYS_DONE = 1, 2, 3, 4, 5
# The requests' opcodes, in the order the protocol declares them.
GET_REGISTRY, SYNC, BIND, AUTHENTICATE, KEYBOARD_KEY = 1, 0, 0, 0, 10


def string(text):
    data = text.encode() + b"\0"
    return struct.pack("<I", len(data)) + data + b"\0" * (-len(data) % 4)


class Connection:
    def __init__(self):
        self.socket = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.socket.connect(os.path.join(os.environ["XDG_RUNTIME_DIR"], os.environ["WAYLAND_DISPLAY"]))
        self.pending = b""

    def send(self, target, opcode, payload=b""):
        self.socket.sendall(struct.pack("<II", target, (8 + len(payload)) << 16 | opcode) + payload)

    def events(self):
        while True:
            while len(self.pending) >= 8:
                sender, word = struct.unpack_from("<II", self.pending)
                size = word >> 16
                if len(self.pending) < size:
                    break
                payload, self.pending = self.pending[8:size], self.pending[size:]
                yield sender, word & 0xFFFF, payload
            received = self.socket.recv(65536)
            if not received:
                sys.exit("KWin closed the connection")
            self.pending += received

    def roundtrip(self, callback, on_event=lambda *event: None):
        self.send(DISPLAY, SYNC, struct.pack("<I", callback))
        for sender, opcode, payload in self.events():
            if sender == DISPLAY and opcode == 0:
                message = payload[12:].split(b"\0")[0].decode(errors="replace")
                sys.exit(f"KWin reported an error: {message}")
            if sender == callback:
                return
            on_event(sender, opcode, payload)


def main():
    connection = Connection()
    connection.send(DISPLAY, GET_REGISTRY, struct.pack("<I", REGISTRY))
    offered = {}

    def note_global(sender, opcode, payload):
        if sender == REGISTRY and opcode == 0:
            name, length = struct.unpack_from("<II", payload)
            interface = payload[8:8 + length - 1].decode()
            version, = struct.unpack_from("<I", payload, 8 + length + (-length % 4))
            offered[interface] = (name, version)

    connection.roundtrip(GLOBALS_DONE, note_global)
    name, version = offered.get("org_kde_kwin_fake_input", (None, 0))
    if version < 4:
        sys.exit(f"KWin offers no fake keyboard input (org_kde_kwin_fake_input version {version})")
    connection.send(REGISTRY, BIND, struct.pack("<I", name) + string("org_kde_kwin_fake_input") + struct.pack("<II", 4, FAKE_INPUT))
    connection.send(FAKE_INPUT, AUTHENTICATE, string("tavrel tests") + string("keys for the window under test"))
    for code in map(int, sys.argv[1:]):
        for state in (1, 0):
            connection.send(FAKE_INPUT, KEYBOARD_KEY, struct.pack("<II", code, state))
    connection.roundtrip(KEYS_DONE)


if __name__ == "__main__":
    main()
