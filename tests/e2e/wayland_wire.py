"""A client's end of the Wayland wire protocol, as much as the tests' small clients need: requests
sent as they are encoded, events read with the descriptors that come with them, and the globals
the compositor offers, on the compositor WAYLAND_DISPLAY names in XDG_RUNTIME_DIR."""
import array
import os
import socket
import struct
import sys

DISPLAY, REGISTRY = 1, 2
# wl_display's and wl_registry's requests and events, in the order the protocol declares them.
SYNC, GET_REGISTRY, BIND, ERROR, GLOBAL = 0, 1, 0, 0, 0


def string(text):
    data = text.encode() + b"\0"
    return struct.pack("<I", len(data)) + data + b"\0" * (-len(data) % 4)


def exit_on_error(sender, opcode, payload):
    """Ends the client with the compositor's message where the event is a protocol error."""
    if sender == DISPLAY and opcode == ERROR:
        message = payload[12:].split(b"\0")[0].decode(errors="replace")
        sys.exit(f"the compositor reported an error: {message}")


class Connection:
    def __init__(self):
        self.socket = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.socket.connect(os.path.join(os.environ["XDG_RUNTIME_DIR"], os.environ["WAYLAND_DISPLAY"]))
        self.pending = b""
        self.descriptors = []
        self.next_id = REGISTRY + 1

    def new_id(self):
        self.next_id += 1
        return self.next_id - 1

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
            received, ancillary, _, _ = self.socket.recvmsg(65536, socket.CMSG_SPACE(16 * 4))
            for level, kind, data in ancillary:
                if level == socket.SOL_SOCKET and kind == socket.SCM_RIGHTS:
                    self.descriptors.extend(array.array("i", data[:len(data) - len(data) % 4]))
            if not received:
                sys.exit("the compositor closed the connection")
            self.pending += received

    def roundtrip(self, on_event=lambda *event: None):
        """Handles events until the compositor has handled every request sent so far."""
        callback = self.new_id()
        self.send(DISPLAY, SYNC, struct.pack("<I", callback))
        for sender, opcode, payload in self.events():
            exit_on_error(sender, opcode, payload)
            if sender == callback:
                return
            on_event(sender, opcode, payload)

    def globals(self):
        """The globals offered: interface -> (name, version)."""
        self.send(DISPLAY, GET_REGISTRY, struct.pack("<I", REGISTRY))
        offered = {}

        def note_global(sender, opcode, payload):
            if sender == REGISTRY and opcode == GLOBAL:
                name, length = struct.unpack_from("<II", payload)
                interface = payload[8:8 + length - 1].decode()
                version, = struct.unpack_from("<I", payload, 8 + length + (-length % 4))
                offered[interface] = (name, version)

        self.roundtrip(note_global)
        return offered

    def bind(self, offered, interface, version):
        """Binds the global offered under that interface, at the version given; its new id."""
        name, _ = offered[interface]
        proxy = self.new_id()
        self.send(REGISTRY, BIND, struct.pack("<I", name) + string(interface) + struct.pack("<II", version, proxy))
        return proxy
