"""Whether a window's WAYLAND_DEBUG log shows it framed by libdecor after the compositor left the
frame to it: prints what it finds missing and exits 1, or exits 0.

Usage: libdecor_frame.py LOG WIDTH HEIGHT TITLE APP_ID

The window is its first surface. Framed means: the compositor decided client-side
(zxdg_toplevel_decoration_v1.configure(1)); the surface's last toplevel has the title and app id;
its window geometry is the client area of WIDTH x HEIGHT with a title bar above it; subsurfaces of
it have buffers shown; its own buffers are WIDTH x HEIGHT; and the compositor reported no error.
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
    for line in lines:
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
    return dict(decided=decided, title=titles.get(toplevel), app_id=app_ids.get(toplevel), geometry=geometries.get(shell_surface),
        subsurfaces=len(subsurfaces), framed_buffers=framed_buffers, main_sizes=main_sizes, errors=errors)


def missing(found, width, height, title, app_id):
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
    sizes = set(found["main_sizes"])
    if sizes != {f"{width}x{height}"}:
        return f"the window's own buffers were {sorted(sizes)}"
    # Framed by libdecor, but for want of the protocol rather than by the compositor's answer.
    if 1 not in found["decided"]:
        return f"the compositor never left the frame to the window (modes decided: {found['decided']})"
    return None


if __name__ == "__main__":
    log, width, height, title, app_id = sys.argv[1:6]
    with open(log, errors="replace") as lines:
        why = missing(facts(lines), int(width), int(height), title, app_id)
    if why:
        print(why)
        sys.exit(1)
