"""Whether a window's WAYLAND_DEBUG log shows it framed by libdecor: prints what it finds missing
and exits 1, or exits 0.

Usage: libdecor_frame.py LOG WIDTH HEIGHT TITLE APP_ID WHY [PIXELS]
       libdecor_frame.py --pointer LOG

The window is its first surface. Framed means: the surface's last toplevel has the title and app
id; its window geometry is the client area of WIDTH x HEIGHT logical pixels with a title bar above
it; subsurfaces of it have buffers shown; the compositor reported no error; and WHY holds:
"answered" where the compositor decided client-side (zxdg_toplevel_decoration_v1.configure(1)),
"unoffered" where it offers no decoration protocol. Without PIXELS, every buffer of the window's
own is WIDTH x HEIGHT; with it, the last one shown is PIXELS ("1090x672").

With --pointer: where the pointer last was on the window, its surface or the frame's, and the
middle of the close button, right in the title bar as wide as the window geometry above the client
area, both in the surface's coordinates ("519 217 533 -12"); exits 1 while the pointer is on none.
"""
import re
import sys

NAME = r"[@#](\d+)"


def facts(lines):
    """The log's facts about the window; a decoration configure no listener heard is not logged."""
    main = None
    sizes = {}
    shell_surface = toplevel = None
    decided = []
    titles, app_ids, geometries = {}, {}, {}
    subsurfaces = set()
    framed_buffers = 0
    main_sizes = []
    errors = []
    offered = set()
    for line in lines:
        global_ = re.search(r'wl_registry' + NAME + r'\.global\(\d+, "(\w+)"', line)
        if global_:
            offered.add(global_[2])
        made = re.search(r"create_surface\(new id wl_surface" + NAME, line)
        if made and main is None:
            main = made[1]
        made = re.search(r"create_buffer\(new id wl_buffer" + NAME + r", \d+, (\d+), (\d+),", line)
        if made:
            sizes[made[1]] = f"{made[2]}x{made[3]}"
        made = re.search(r"get_xdg_surface\(new id xdg_surface" + NAME + r", wl_surface" + NAME, line)
        if made and made[2] == main:
            shell_surface, toplevel = made[1], None
        made = re.search(r"xdg_surface" + NAME + r"\.get_toplevel\(new id xdg_toplevel" + NAME, line)
        if made and made[1] == shell_surface:
            toplevel = made[2]
        said = re.search(r"xdg_toplevel" + NAME + r'\.set_(title|app_id)\("(.*)"\)', line)
        if said and said[1] == toplevel:
            (titles if said[2] == "title" else app_ids)[toplevel] = said[3]
        said = re.search(r"xdg_surface" + NAME + r"\.set_window_geometry\((-?\d+), (-?\d+), (\d+), (\d+)\)", line)
        if said and said[1] == shell_surface:
            geometries[shell_surface] = tuple(int(said[i]) for i in range(2, 6))
        said = re.search(r"zxdg_toplevel_decoration_v1" + NAME + r"\.configure\((\d+)\)", line)
        if said and "->" not in line:
            decided.append(int(said[2]))
        made = re.search(r"get_subsurface\(new id wl_subsurface" + NAME + r", wl_surface" + NAME + r", wl_surface" + NAME, line)
        if made and made[3] == main:
            subsurfaces.add(made[2])
        shown = re.search(r"-> wl_surface" + NAME + r"\.attach\(wl_buffer" + NAME, line)
        if shown:
            if shown[1] == main:
                main_sizes.append(sizes.get(shown[2], "unknown"))
            elif shown[1] in subsurfaces:
                framed_buffers += 1
        if re.search(r"wl_display" + NAME + r"\.error\(", line):
            errors.append(line.strip())
    return dict(offered="zxdg_decoration_manager_v1" in offered, decided=decided, title=titles.get(toplevel), app_id=app_ids.get(toplevel), geometry=geometries.get(shell_surface),
        subsurfaces=len(subsurfaces), framed_buffers=framed_buffers, main_sizes=main_sizes, errors=errors)


def pointer_on_window(lines):
    """(x, y) of the pointer on the window's surface, from the last enter or motion on it or its
    subsurfaces, and the close button's middle; None for the first while it is elsewhere."""
    main = None
    subsurfaces, offsets = {}, {}
    geometry = (0, 0, 0, 0)
    focus, at = None, None
    for line in lines:
        made = re.search(r"create_surface\(new id wl_surface" + NAME, line)
        if made and main is None:
            main = made[1]
            offsets[main] = (0, 0)
        made = re.search(r"get_subsurface\(new id wl_subsurface" + NAME + r", wl_surface" + NAME + r", wl_surface" + NAME, line)
        if made and made[3] == main:
            subsurfaces[made[1]] = made[2]
            offsets[made[2]] = (0, 0)
        said = re.search(r"wl_subsurface" + NAME + r"\.set_position\((-?\d+), (-?\d+)\)", line)
        if said and said[1] in subsurfaces:
            offsets[subsurfaces[said[1]]] = (int(said[2]), int(said[3]))
        said = re.search(r"xdg_surface" + NAME + r"\.set_window_geometry\((-?\d+), (-?\d+), (\d+), (\d+)\)", line)
        if said:
            geometry = tuple(int(said[i]) for i in range(2, 6))
        if "->" in line:
            continue
        said = re.search(r"wl_pointer" + NAME + r"\.enter\(\d+, wl_surface" + NAME + r", (-?[\d.]+), (-?[\d.]+)\)", line)
        if said:
            focus = said[2] if said[2] in offsets else None
            at = (float(said[3]), float(said[4]))
        said = re.search(r"wl_pointer" + NAME + r"\.motion\(\d+, (-?[\d.]+), (-?[\d.]+)\)", line)
        if said:
            at = (float(said[2]), float(said[3]))
        if re.search(r"wl_pointer" + NAME + r"\.leave\(", line):
            focus = None
    x, y, width, _ = geometry
    close = (x + width + y // 2, y // 2)
    if focus is None or at is None:
        return None, close
    return (round(at[0] + offsets[focus][0]), round(at[1] + offsets[focus][1])), close


def missing(found, width, height, title, app_id, why, pixels):
    if found["errors"]:
        return f"the compositor reported {found['errors'][0]}"
    if found["title"] != title or found["app_id"] != app_id:
        return f"the window's toplevel is titled {found['title']!r} with app id {found['app_id']!r}"
    geometry = found["geometry"]
    if geometry is None:
        return f"no window geometry set: nothing frames the client area (decoration modes heard: {found['decided']})"
    x, y, w, h = geometry
    if x != 0 or y >= 0 or w != width or h + y != height:
        return f"the window geometry {geometry} is not a {width} x {height} client area under a title bar"
    if not found["subsurfaces"] or not found["framed_buffers"]:
        return f"no frame drawn around the surface ({found['subsurfaces']} subsurfaces, {found['framed_buffers']} buffers shown on them)"
    sizes = found["main_sizes"]
    if pixels is None and set(sizes) != {f"{width}x{height}"}:
        return f"the window's own buffers were {sorted(set(sizes))}"
    if pixels is not None and sizes[-1:] != [pixels]:
        return f"the window's last buffers were {sizes[-3:]}, not {pixels}"
    if why == "answered" and 1 not in found["decided"]:
        return f"the compositor never left the frame to the window (modes decided: {found['decided']})"
    if why == "unoffered" and found["offered"]:
        return "the compositor offers xdg-decoration"
    return None


if __name__ == "__main__":
    if sys.argv[1] == "--pointer":
        with open(sys.argv[2], errors="replace") as lines:
            at, close = pointer_on_window(lines)
        if at is None:
            sys.exit(1)
        print(*at, *close)
        sys.exit(0)
    log, width, height, title, app_id, why = sys.argv[1:7]
    pixels = sys.argv[7] if len(sys.argv) > 7 else None
    with open(log, errors="replace") as lines:
        lacking = missing(facts(lines), int(width), int(height), title, app_id, why, pixels)
    if lacking:
        print(lacking)
        sys.exit(1)
