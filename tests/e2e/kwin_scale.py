"""Sets the scale of KWin's output while it runs, as its display settings do, through KDE's output
management protocol (kde_output_management_v2: create_configuration, then scale and apply on the
kde_output_configuration_v2), on the compositor WAYLAND_DISPLAY names in XDG_RUNTIME_DIR; returns
once KWin has applied it, and fails where KWin refuses it. Usage: kwin_scale.py SCALE"""
import struct
import sys

from wayland_wire import Connection, exit_on_error

# The requests' and events' opcodes, in the order the protocol declares them.
CREATE_CONFIGURATION = 0
SCALE, APPLY = 4, 5
APPLIED, FAILED = 0, 1


def main():
    scale = float(sys.argv[1])
    connection = Connection()
    offered = connection.globals()
    for interface in ("kde_output_management_v2", "kde_output_device_v2"):
        if interface not in offered:
            sys.exit(f"KWin offers no {interface}")
    management = connection.bind(offered, "kde_output_management_v2", 1)
    # The virtual session's one output.
    device = connection.bind(offered, "kde_output_device_v2", 1)
    configuration = connection.new_id()
    connection.send(management, CREATE_CONFIGURATION, struct.pack("<I", configuration))
    # The scale as the wire's fixed point: 24 bits whole, 8 of fraction.
    connection.send(configuration, SCALE, struct.pack("<Ii", device, round(scale * 256)))
    connection.send(configuration, APPLY)
    for sender, opcode, payload in connection.events():
        exit_on_error(sender, opcode, payload)
        if sender == configuration and opcode == APPLIED:
            return
        if sender == configuration and opcode == FAILED:
            sys.exit(f"KWin refused the scale {scale}")


if __name__ == "__main__":
    main()
