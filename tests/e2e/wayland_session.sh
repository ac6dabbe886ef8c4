# Helpers for the end-to-end tests on Wayland: a private headless sway, the real program started
# on it, and its view read through sway's IPC. Sourced by wayland_test.sh, after session.sh.

# Sway will not run as root, so sway, the program and the tools that talk to sway all run as
# nobody, with a runtime folder of their own.
RUNTIME_DIR=$(mktemp -d /tmp/tavrel-wayland.XXXXXX)
chown nobody:nogroup "$RUNTIME_DIR"
chmod 700 "$RUNTIME_DIR"

# NOBODY: the command prefix that runs what follows as nobody, in an environment of its own with
# the sway's names once it runs (NOBODY_ALONE: without them). An ARM program's libraries and font
# configuration (arm_test.sh) go with it. Used directly for what runs in the
# background, so that $! is the process itself and not a shell around it.
set_nobody() {
    NOBODY_ALONE=(setpriv --reuid=nobody --regid=nogroup --clear-groups
        env -i PATH=/usr/bin:/bin HOME="$RUNTIME_DIR" XDG_RUNTIME_DIR="$RUNTIME_DIR"
        ${QEMU_LD_PREFIX:+QEMU_LD_PREFIX="$QEMU_LD_PREFIX"} ${FONTCONFIG_FILE:+FONTCONFIG_FILE="$FONTCONFIG_FILE"})
    NOBODY=("${NOBODY_ALONE[@]}" ${WAYLAND_NAME:+WAYLAND_DISPLAY="$WAYLAND_NAME"} ${SWAYSOCK:+SWAYSOCK="$SWAYSOCK"})
}
set_nobody
as_nobody() { "${NOBODY[@]}" "$@"; }

stop_sway() {
    [ -n "${PROGRAM_PID:-}" ] && kill "$PROGRAM_PID" 2>/dev/null
    [ -n "${KEYBOARD_PID:-}" ] && kill "$KEYBOARD_PID" 2>/dev/null
    [ -n "${SWAY_PID:-}" ] && kill "$SWAY_PID" 2>/dev/null
    if [ -n "${MUTTER_KEYS_PID:-}" ]; then
        exec 7>&-
        kill "$MUTTER_KEYS_PID" 2>/dev/null
    fi
    # KWin's and mutter's session buses are their own children: each session goes as one, and
    # is waited for, so that no compositor outlives the test.
    if [ -n "${COMPOSITOR_SESSION:-}" ]; then
        kill -- "-$COMPOSITOR_SESSION" 2>/dev/null
        wait_until 15 sh -c "! kill -0 -- -$COMPOSITOR_SESSION" || kill -KILL -- "-$COMPOSITOR_SESSION" 2>/dev/null
    fi
    stop_display
    rm -rf "$RUNTIME_DIR"
}
trap stop_sway EXIT

# SWAY_SCALE gives the output's scale (1 unless set), SWAY_MODE its pixels (1920x1080 unless set).
# No XWayland: the program has to open natively.
start_sway() {
    # A sway with XWayland would make this folder its own if it were missing, and a later Xvfb
    # could not use it.
    if [ ! -d /tmp/.X11-unix ]; then
        mkdir -p /tmp/.X11-unix && chmod 1777 /tmp/.X11-unix
    fi
    cat >"$RUNTIME_DIR/config" <<CONFIG
xwayland disable
output HEADLESS-1 mode ${SWAY_MODE:-1920x1080} scale ${SWAY_SCALE:-1}
default_border normal
CONFIG
    chown nobody:nogroup "$RUNTIME_DIR/config"
    "${NOBODY[@]}" WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman sway -c "$RUNTIME_DIR/config" >"$WORK_DIR/sway.txt" 2>&1 &
    SWAY_PID=$!
    wait_until 15 sh -c "ls '$RUNTIME_DIR' | grep -q '^sway-ipc' && ls '$RUNTIME_DIR' | grep -qx 'wayland-[0-9]*'" || fail "sway did not start: $(tail -5 "$WORK_DIR/sway.txt")"
    SWAYSOCK=$(ls "$RUNTIME_DIR"/sway-ipc.* | head -1)
    WAYLAND_NAME=$(ls "$RUNTIME_DIR" | grep -x 'wayland-[0-9]*' | head -1)
    set_nobody
    wait_until 15 as_nobody swaymsg -t get_outputs || fail "sway does not answer"
    reach_program
}

# The program runs as nobody too: from a copy where its build cannot be reached.
reach_program() {
    if ! as_nobody test -x "$PROGRAM"; then
        cp "$PROGRAM" "$RUNTIME_DIR/tavrel" && chmod 755 "$RUNTIME_DIR/tavrel"
        PROGRAM=$RUNTIME_DIR/tavrel
    fi
}

# A headless Weston instead, at the scale WESTON_SCALE gives (1 unless set): a compositor that
# draws no window frames. --debug lets weston-screenshooter take pictures.
start_weston() {
    "${NOBODY[@]}" weston --backend=headless-backend.so --use-pixman --socket=wayland-weston --width=1920 --height=1080 \
        --scale="${WESTON_SCALE:-1}" --idle-time=0 --debug >"$WORK_DIR/weston.txt" 2>&1 &
    SWAY_PID=$!
    wait_until 15 test -S "$RUNTIME_DIR/wayland-weston" || fail "weston did not start: $(tail -5 "$WORK_DIR/weston.txt")"
    WAYLAND_NAME=wayland-weston
    set_nobody
    reach_program
}

# A headless KWin instead, software-rendered at 1920 x 1080 and the scale KWIN_SCALE gives (1
# unless set), on a session bus of its own. With KWIN_FRAMES=none it has no decoration theme
# ([org.kde.kdecoration2] NoPlugin: the state it is in where none is installed), and answers a
# window that asks it for a frame that the window draws its own. KEYBOARD_LAYOUT="LAYOUT VARIANT"
# gives its keyboard layout (in kxkbrc, where Plasma's settings keep it). With KWIN_NESTED=1 it
# runs as a window of the sway started before it, its output that window, rather than on a
# virtual output: the sway's pictures show it (grab_nested_kwin_client_area). Skips where
# kwin_wayland is missing or cannot start here.
start_kwin() {
    command -v kwin_wayland >/dev/null || skip "kwin_wayland is not installed"
    # Debian gives kwin_wayland a file capability (CAP_SYS_RESOURCE, for its real-time scheduling),
    # and where the bounding set lacks it, as in a container, the kernel refuses to run the file at
    # all. A copy has none, and runs with the rights it is given.
    cp "$(command -v kwin_wayland)" "$RUNTIME_DIR/kwin_wayland"
    chmod 755 "$RUNTIME_DIR/kwin_wayland"
    # The home is new, so no output layout of an earlier start is left to be restored.
    mkdir -p "$RUNTIME_DIR/.config"
    rm -f "$RUNTIME_DIR/.config/kwinoutputconfig.json"
    if [ "${KWIN_FRAMES:-}" = none ]; then
        printf '[org.kde.kdecoration2]\nNoPlugin=true\n' >"$RUNTIME_DIR/.config/kwinrc"
    fi
    if [ -n "${KEYBOARD_LAYOUT:-}" ]; then
        printf '[Layout]\nUse=true\nLayoutList=%s\nVariantList=%s\n' ${KEYBOARD_LAYOUT} >"$RUNTIME_DIR/.config/kxkbrc"
    fi
    # KWin 5 takes the virtual output's scale from --scale. KWin 6 reads that option as a factor
    # on the output's pixels and keeps its scale at 1: it takes the scale from the output layout it
    # restores, which is written for it here.
    local scale_option=()
    if [ -n "${KWIN_SCALE:-}" ]; then
        if [ "$("$RUNTIME_DIR/kwin_wayland" --version 2>/dev/null | grep -o ' [0-9]*\.' | head -1 | tr -d ' .')" -ge 6 ] 2>/dev/null; then
            printf '[{"name": "outputs", "data": [{"connectorName": "Virtual-0", "mode": {"width": 1920, "height": 1080, "refreshRate": 60000}, "scale": %s}]},
 {"name": "setups", "data": [{"lidClosed": false, "outputs": [{"enabled": true, "outputIndex": 0, "position": {"x": 0, "y": 0}, "priority": 0}]}]}]\n' \
                "$KWIN_SCALE" >"$RUNTIME_DIR/.config/kwinoutputconfig.json"
        else
            scale_option=(--scale "$KWIN_SCALE")
        fi
    fi
    chown -R nobody:nogroup "$RUNTIME_DIR/.config"
    # KWin takes the Wayland backend where WAYLAND_DISPLAY names a compositor, and no other is asked for.
    local output=--virtual
    if [ "${KWIN_NESTED:-}" = 1 ]; then
        output=
        SWAY_WAYLAND_NAME=$WAYLAND_NAME
    fi
    # What scripts print (kwin_script) goes to KWin's log.
    start_compositor_session KWin wayland-kwin KWIN_WAYLAND_NO_PERMISSION_CHECKS=1 QT_LOGGING_RULES=kwin_scripting=true \
        "$RUNTIME_DIR/kwin_wayland" ${output} --socket wayland-kwin --width 1920 --height 1080 "${scale_option[@]}" --no-lockscreen --no-global-shortcuts
    # KWin makes its socket before its scripting is on the bus: a window may be shown, and asked
    # after (kwin_script), before KWin could answer.
    kwin_scripting_up() {
        "${NOBODY[@]}" DBUS_SESSION_BUS_ADDRESS="$(cat "$RUNTIME_DIR/bus-address")" dbus-send --session --print-reply --dest=org.kde.KWin \
            /Scripting org.freedesktop.DBus.Introspectable.Introspect | grep -q 'interface name="org.kde.kwin.Scripting"'
    }
    wait_until 30 kwin_scripting_up || fail "KWin's scripting is not on its bus: $(tail -2 "$WORK_DIR/kwin.txt")"
}

# A headless mutter instead, software-rendered, with one virtual monitor of 1920 x 1080 at scale
# 1, on a session bus of its own. With MUTTER_FRACTIONAL=1 its monitors take fractional scales
# (the experimental feature scale-monitor-framebuffer, set in a settings file of its own);
# KEYBOARD_LAYOUT="us VARIANT" gives its keyboard a variant of us; with MUTTER_PICTURES=1 PipeWire
# and its session manager run beside it, for mutter_picture. With GNOME_SHELL=1, GNOME's shell in
# its place, which embeds mutter and answers on the same interfaces (its overview closed first: close_overview). Skips
# where the compositor is missing or cannot start here.
start_mutter() {
    local compositor=(mutter) name=mutter beside=() environment=()
    if [ "${GNOME_SHELL:-}" = 1 ]; then
        command -v gnome-shell >/dev/null || skip "gnome-shell is not installed"
        # The shell will not start without a system bus; nothing it asks for there is needed
        # here, so a bus of its own answers, in its session, so that it ends with it.
        compositor=(sh -c 'dbus-daemon --session --nofork --address=unix:path=system-bus >system-bus.txt 2>&1 &
            for _ in $(seq 600); do [ -S system-bus ] && break; sleep 0.05; done
            exec gnome-shell "$@"' sh)
        environment=(DBUS_SYSTEM_BUS_ADDRESS="unix:path=$RUNTIME_DIR/system-bus")
        name=gnome-shell
    fi
    if [ "${MUTTER_PICTURES:-}" = 1 ]; then
        for program in pipewire wireplumber pw-dump gst-launch-1.0; do
            command -v "$program" >/dev/null || skip "$program is not installed: no pictures of mutter's monitor"
        done
        # In the compositor's session, so that they end with it; their words in files of their own.
        # WirePlumber ends at once where PipeWire's socket is not there yet: it waits for it (up to
        # 30 s, as the tests wait for it).
        beside=(sh -c 'pipewire >pipewire.txt 2>&1 &
            (for _ in $(seq 600); do [ -S pipewire-0 ] && exec wireplumber >wireplumber.txt 2>&1; sleep 0.05; done) &
            exec "$@"' sh)
    fi
    mkdir -p "$RUNTIME_DIR/.config/glib-2.0/settings"
    {
        [ "${MUTTER_FRACTIONAL:-}" = 1 ] && printf "[org/gnome/mutter]\nexperimental-features=['scale-monitor-framebuffer']\n"
        # The shell's notices (that it cannot lock the screen without its display manager) would
        # be drawn over the window in the pictures; its corner at the top left opens the overview
        # where the pointer is pushed to find its place.
        [ "${GNOME_SHELL:-}" = 1 ] && printf "[org/gnome/desktop/notifications]\nshow-banners=false\n[org/gnome/desktop/interface]\nenable-hot-corners=false\n"
        # The shell applies the user's input sources itself.
        [ "${GNOME_SHELL:-}" = 1 ] && [ -n "${KEYBOARD_LAYOUT:-}" ] \
            && printf "[org/gnome/desktop/input-sources]\nsources=[('xkb', '%s+%s')]\n" ${KEYBOARD_LAYOUT}
    } >"$RUNTIME_DIR/.config/glib-2.0/settings/keyfile"
    # mutter alone keeps the layout us (the input sources are the shell's to apply), but looks for
    # layouts in the user's own XKB folder first: there, the layout's name gives the variant.
    if [ -n "${KEYBOARD_LAYOUT:-}" ]; then
        mkdir -p "$RUNTIME_DIR/.config/xkb/symbols"
        printf 'default partial alphanumeric_keys\nxkb_symbols "test" {\n    include "%s(%s)"\n};\n' ${KEYBOARD_LAYOUT} >"$RUNTIME_DIR/.config/xkb/symbols/us"
    fi
    chown -R nobody:nogroup "$RUNTIME_DIR/.config"
    start_compositor_session "$name" wayland-mutter GSETTINGS_BACKEND=keyfile "${environment[@]}" \
        "${beside[@]}" "${compositor[@]}" --headless --wayland --no-x11 --wayland-display wayland-mutter --virtual-monitor 1920x1080
    [ "${GNOME_SHELL:-}" = 1 ] && close_overview
    if [ "${MUTTER_PICTURES:-}" = 1 ]; then
        # mutter's screencast is linked to its reader by the session manager, once it has joined
        # PipeWire: on a loaded host that may come after mutter's socket.
        pipewire_managed() { as_nobody pw-dump 2>/dev/null | grep -q '"application.name": "WirePlumber'; }
        wait_until 30 pipewire_managed || fail "WirePlumber did not join PipeWire: $(tail -1 "$RUNTIME_DIR/pipewire.txt") $(tail -1 "$RUNTIME_DIR/wireplumber.txt")"
    fi
}

# GNOME's shell opens its overview once it has started, and a window behind the overview is
# neither shown nor given the keyboard's focus: it is closed (and read back closed) through the
# shell's own OverviewActive. A shell that does not get that far serves no test: skipped, saying why.
close_overview() {
    local bus
    bus=$(cat "$RUNTIME_DIR/bus-address")
    shell_started() { grep -q 'GNOME Shell started' "$WORK_DIR/gnome-shell.txt" || ! kill -0 "$COMPOSITOR_SESSION"; }
    wait_until 60 shell_started
    kill -0 "$COMPOSITOR_SESSION" 2>/dev/null || skip "gnome-shell ended as it started here: $(grep -v '^$' "$WORK_DIR/gnome-shell.txt" | tail -1)"
    grep -q 'GNOME Shell started' "$WORK_DIR/gnome-shell.txt" || skip "gnome-shell never said it had started here: $(grep -v '^$' "$WORK_DIR/gnome-shell.txt" | tail -1)"
    overview() { "${NOBODY[@]}" DBUS_SESSION_BUS_ADDRESS="$bus" gdbus call --session --dest org.gnome.Shell \
        --object-path /org/gnome/Shell --method "org.freedesktop.DBus.Properties.$1" org.gnome.Shell OverviewActive "${@:2}"; }
    overview_closed() { overview Set '<false>' >/dev/null && [ "$(overview Get)" = "(<false>,)" ]; }
    wait_until 30 overview_closed || skip "gnome-shell's overview cannot be closed here: $(overview Set '<false>' 2>&1 | tail -1)"
}

# start_compositor_session NAME SOCKET [VARIABLE=VALUE...] COMMAND...: a compositor started as
# nobody in a session of its own, so that its bus, itself and whatever it starts end together;
# the bus's address is left in bus-address for the calls the tests make on it, and its output in
# the log named after it. Waits for its socket, then for the program's connection to reach it;
# skips, with the compositor's last words, where it does not start here.
start_compositor_session() {
    local name=$1 socket=$2 environment=()
    shift 2
    while [[ $1 == *=* ]]; do
        environment+=("$1")
        shift
    done
    (cd "$RUNTIME_DIR" && exec setsid "${NOBODY[@]}" "${environment[@]}" \
        dbus-run-session -- sh -c 'echo "$DBUS_SESSION_BUS_ADDRESS" >bus-address && exec "$@"' sh "$@") >"$WORK_DIR/${name,,}.txt" 2>&1 &
    COMPOSITOR_SESSION=$!
    compositor_up() { test -S "$RUNTIME_DIR/$socket" || ! kill -0 "$COMPOSITOR_SESSION" 2>/dev/null; }
    wait_until 60 compositor_up
    test -S "$RUNTIME_DIR/$socket" || skip "$name did not start here: $(grep -v '^$' "$WORK_DIR/${name,,}.txt" | tail -1)"
    WAYLAND_NAME=$socket
    set_nobody
    reach_program
}

# Sets the scale of mutter's monitor, keeping its mode, through org.gnome.Mutter.DisplayConfig
# (for as long as mutter runs). The scale has to be one the mode lists.
mutter_scale() {
    local bus state serial connector mode
    bus=$(cat "$RUNTIME_DIR/bus-address") || return 1
    mutter_call() { "${NOBODY[@]}" DBUS_SESSION_BUS_ADDRESS="$bus" gdbus call --session --dest org.gnome.Mutter.DisplayConfig \
        --object-path /org/gnome/Mutter/DisplayConfig --method "org.gnome.Mutter.DisplayConfig.$1" "${@:2}"; }
    state=$(mutter_call GetCurrentState) || return 1
    serial=$(echo "$state" | sed -n 's/^(uint32 \([0-9]*\),.*/\1/p')
    connector=$(echo "$state" | grep -o "(('[^']*'" | head -1 | tr -d "('")
    mode=$(echo "$state" | grep -o "\[('[^']*'" | head -1 | tr -d "[('")
    mutter_call ApplyMonitorsConfig "$serial" 1 "[(0, 0, $1, 0, true, [('$connector', '$mode', @a{sv} {})])]" "@a{sv} {}" >/dev/null
}

# A picture of mutter's whole monitor in its own pixels (mutter_picture.py, with MUTTER_PICTURES=1),
# left in the file given.
mutter_picture() {
    rm -f "$RUNTIME_DIR/monitor.png"
    wayland_client mutter_picture "$RUNTIME_DIR/monitor.png" && mv "$RUNTIME_DIR/monitor.png" "$1"
}

# The box of the pixels exactly black in the picture given, as "WIDTH HEIGHT LEFT TOP": the
# client area, where the rain's background shows on a desktop with no such black.
black_box() {
    convert "$1" -alpha off -fill white +opaque black -bordercolor white -border 1 -format '%@' info: 2>/dev/null \
        | tr 'x+' '  ' | awk 'NF == 4 { print $1, $2, $3 - 1, $4 - 1 }'
}

# A picture of the client area on mutter's monitor, in the monitor's pixels: the pictures of the
# rain (RAIN_GRAB) there. GNOME's shell's top bar is black as well: its rows (those black at the
# monitor's left edge, where no window's client area comes) are left out first.
grab_mutter_client_area() {
    local width height left top bar=0
    mutter_picture "$WORK_DIR/monitor.png" || return 1
    if [ "${GNOME_SHELL:-}" = 1 ]; then
        convert "$WORK_DIR/monitor.png" -crop 1x200+0+0 +repage "$WORK_DIR/left-edge.png"
        read -r _ bar _ < <(black_box "$WORK_DIR/left-edge.png")
        convert "$WORK_DIR/monitor.png" -crop "+0+${bar:-0}" +repage "$WORK_DIR/monitor.png"
    fi
    read -r width height left top < <(black_box "$WORK_DIR/monitor.png")
    [ -n "${width:-}" ] || { echo "no client area on the monitor" >&2; return 1; }
    convert "$WORK_DIR/monitor.png" -crop "${width}x${height}+$left+$top" +repage "$1"
}

# A keyboard and pointer on the mutter, through its remote desktop, made before the program starts
# (mutter's first key reaches no window); mutter_key CODE presses and releases a key (an evdev
# code) on it, for the window with the keyboard's focus; mutter_input sends any line its helper
# takes ("move DX DY", "click").
start_mutter_keyboard() {
    install -m 644 "$(dirname "${BASH_SOURCE[0]}")/mutter_keys.py" "$RUNTIME_DIR/mutter_keys.py"
    mkfifo -m 600 "$RUNTIME_DIR/keys" && chown nobody:nogroup "$RUNTIME_DIR/keys"
    "${NOBODY[@]}" DBUS_SESSION_BUS_ADDRESS="$(cat "$RUNTIME_DIR/bus-address")" python3 "$RUNTIME_DIR/mutter_keys.py" \
        <"$RUNTIME_DIR/keys" >"$WORK_DIR/mutter_keys.txt" 2>&1 &
    MUTTER_KEYS_PID=$!
    exec 7>"$RUNTIME_DIR/keys"
    wait_until 30 grep -q '^ready' "$WORK_DIR/mutter_keys.txt" || fail "mutter's remote desktop gave no keyboard: $(tail -2 "$WORK_DIR/mutter_keys.txt")"
}
mutter_input() {
    local before
    before=$(grep -cx "sent $*" "$WORK_DIR/mutter_keys.txt")
    echo "$*" >&7
    taken() { [ "$(grep -cx "sent $*" "$WORK_DIR/mutter_keys.txt")" -gt "$before" ]; }
    wait_until 30 taken "$@" || fail "mutter's remote desktop did not take $*: $(tail -2 "$WORK_DIR/mutter_keys.txt")"
}
mutter_key() { mutter_input "$1"; }

# Runs one of the tests' own clients (SCRIPT.py, then its arguments) on the compositor, and on its
# session bus where it has one, as nobody, from a copy: KWin offers its restricted protocols only
# to a client whose program it can see, and nobody may not reach the source tree.
wayland_client() {
    local script bus=
    for script in "$1.py" wayland_wire.py; do
        [ -e "$RUNTIME_DIR/$script" ] || install -m 644 "$(dirname "${BASH_SOURCE[0]}")/$script" "$RUNTIME_DIR/$script"
    done
    [ -e "$RUNTIME_DIR/bus-address" ] && bus=$(cat "$RUNTIME_DIR/bus-address")
    as_nobody ${bus:+DBUS_SESSION_BUS_ADDRESS="$bus"} python3 "$RUNTIME_DIR/$1.py" "${@:2}"
}

# Presses and releases keys (evdev codes) on the KWin, as its fake input device; the window with the
# keyboard's focus gets them.
kwin_keys() { wayland_client kwin_keys "$@"; }

# Sets the scale of KWin's output while it runs (kwin_scale.py), once KWin has applied it.
kwin_scale() { wayland_client kwin_scale "$1"; }

# The symbols of a key (its XKB name: AC11) in the keymap the compositor hands its clients.
key_symbols() { wayland_client seat_keymap "$@"; }

# Runs the JavaScript given in the KWin, through its scripting over its session bus, under the name
# given (a new one each time: KWin loads a name once).
kwin_script() {
    local name=$1 file="$RUNTIME_DIR/$1.js" bus
    printf '%s\n' "$2" >"$file" && chmod 644 "$file"
    bus=$(cat "$RUNTIME_DIR/bus-address") || return 1
    "${NOBODY[@]}" DBUS_SESSION_BUS_ADDRESS="$bus" dbus-send --session --print-reply --dest=org.kde.KWin /Scripting \
        org.kde.kwin.Scripting.loadScript string:"$file" string:"$name" >/dev/null \
        && "${NOBODY[@]}" DBUS_SESSION_BUS_ADDRESS="$bus" dbus-send --session --print-reply --dest=org.kde.KWin /Scripting \
            org.kde.kwin.Scripting.start >/dev/null
}

# The windows titled Form1 as KWin has them: "APP_ID CLIENT_AREA FRAME PLACE" lines ("tavrel
# 545x336 545x366 687,372": the client area's size, the frame's, and where the client area's top
# left corner is on KWin's output), in logical pixels, nothing while there is none. KWin 6 keeps a window on whole device
# pixels, so at 1.5 it has 545 x 336 as 818 / 1.5: the sizes are rounded.
kwin_view_facts() {
    local mark="view-${EPOCHREALTIME//[.,]/}"
    kwin_script "$mark" "const windows = workspace.windowList ? workspace.windowList() : workspace.clientList();
for (const w of windows) {
    if (w.caption !== 'Form1') continue;
    const client = w.clientGeometry || w.bufferGeometry;
    print('$mark ' + w.resourceClass + ' ' + Math.round(client.width) + 'x' + Math.round(client.height) + ' ' + Math.round(w.frameGeometry.width) + 'x' + Math.round(w.frameGeometry.height)
        + ' ' + Math.round(client.x) + ',' + Math.round(client.y));
}
print('$mark done');" || return 1
    wait_until 15 grep -q "$mark done" "$WORK_DIR/kwin.txt" || return 1
    grep -o "$mark .*" "$WORK_DIR/kwin.txt" | grep -v "$mark done" | cut -d' ' -f2-
}

# A picture of the client area of the program's window on a KWin nested in the sway (KWIN_NESTED=1,
# both at scale 1), in the sway output's pixels: the pictures of the rain (RAIN_GRAB) there. The
# window's place is KWin's, from the top left corner of KWin's own window on the sway, the sway's
# one view.
grab_nested_kwin_client_area() {
    local kwin_window _app_id client _frame place x y
    kwin_window=$(as_nobody swaymsg -t get_tree | python3 -c '
import json, sys
def views(node):
    if node.get("pid") is not None:
        yield node
    for child in node.get("nodes", []) + node.get("floating_nodes", []):
        yield from views(child)
for view in views(json.load(sys.stdin)):
    print(view["rect"]["x"] + view["window_rect"]["x"], view["rect"]["y"] + view["window_rect"]["y"])')
    [ -n "$kwin_window" ] || { echo "KWin has no window on the sway" >&2; return 1; }
    read -r _app_id client _frame place < <(kwin_view_facts)
    [ -n "${place:-}" ] || { echo "KWin has no window Form1" >&2; return 1; }
    read -r x y <<<"$kwin_window"
    "${NOBODY[@]}" WAYLAND_DISPLAY="$SWAY_WAYLAND_NAME" grim -g "$((x + ${place%,*})),$((y + ${place#*,})) $client" - >"$1" \
        || { echo "grim could not take the client area" >&2; return 1; }
}

# A picture of Weston's whole output, left in the file given.
weston_picture() {
    rm -f "$RUNTIME_DIR"/wayland-screenshot-*.png
    (cd "$RUNTIME_DIR" && as_nobody weston-screenshooter) >"$WORK_DIR/screenshooter.txt" 2>&1 \
        && mv "$RUNTIME_DIR"/wayland-screenshot-*.png "$1" 2>/dev/null \
        || { echo "weston-screenshooter took no picture: $(cat "$WORK_DIR/screenshooter.txt")" >&2; return 1; }
}

# The program's view: "FIELD=VALUE" lines (name, app_id, shell, type, floating, x, y, width,
# height: the client area in logical pixels), nothing while there is none.
view_facts() {
    as_nobody swaymsg -t get_tree | python3 -c '
import json, sys
def views(node, floating=False):
    if node.get("pid") is not None and node.get("name") == "Form1":
        yield node, floating
    for child in node.get("nodes", []):
        yield from views(child)
    for child in node.get("floating_nodes", []):
        yield from views(child, True)
for view, floating in views(json.load(sys.stdin)):
    rect, inner = view["rect"], view["window_rect"]
    facts = dict(name=view["name"], app_id=view.get("app_id"), shell=view.get("shell"), type=view["type"],
        floating="yes" if floating else "no", x=rect["x"] + inner["x"], y=rect["y"] + inner["y"], width=inner["width"], height=inner["height"])
    print("\n".join(f"{key}={value}" for key, value in facts.items()))
    break'
}
view_fact() { view_facts | sed -n "s/^$1=//p"; }
view_shown() { [ -n "$(view_facts)" ]; }

# Starts the program as nobody on the sway (more environment first, as "NAME=VALUE" words) and
# waits for its view. Under an emulator the program binds the seat's keyboard late, and a key
# typed before it has is never its own: there a keyboard is on the seat before the program
# starts, so that it has one from its connection on (but where the keyboards coming and going
# are what is tested).
start_wayland_program() {
    if emulated && [ -z "${KEYBOARD_PID:-}" ] && [ "${SCENARIO:-}" != keyboards-come-and-go ]; then
        hold_a_keyboard
        seat_has_a_keyboard() { as_nobody swaymsg -t get_inputs | grep -q '"type": "keyboard"'; }
        wait_until 30 seat_has_a_keyboard || fail "the seat got no keyboard"
    fi
    "${NOBODY[@]}" "$@" "$PROGRAM" 2>"$WORK_DIR/stderr.txt" &
    PROGRAM_PID=$!
    wait_until "${WINDOW_WAIT:-30}" view_shown || fail "no view named Form1 appeared; $(program_state)"
}

# A keyboard on the seat from now on (a virtual one that types nothing for ten minutes), so that a
# view can be given the keyboard before any key is typed: the headless sway has none of its own.
hold_a_keyboard() {
    "${NOBODY[@]}" wtype -s 600000 -k VoidSymbol >/dev/null 2>&1 &
    KEYBOARD_PID=$!
}

# With WAYLAND_DEBUG=1: whether the program's view has been given the keyboard.
keyboard_entered() { grep -q 'wl_keyboard[@#][0-9]*\.enter(' "$WORK_DIR/stderr.txt"; }

# Types keys into the focused view, each after 300 ms: sooner, the key can come before the seat
# has a keyboard for it.
type_keys() { as_nobody wtype -s 300 "$@"; }

# A picture of the client area in the output's pixels: the pictures of the rain (RAIN_GRAB).
grab_client_area() {
    local geometry
    geometry="$(view_fact x),$(view_fact y) $(view_fact width)x$(view_fact height)"
    as_nobody grim -g "$geometry" - >"$1" || { echo "grim could not take $geometry" >&2; return 1; }
}
RAIN_GRAB=grab_client_area

# With WAYLAND_DEBUG=1: how many frames the program has shown (buffers attached), and whether
# more than the count given.
frames_shown() { grep -c '\.attach(' "$WORK_DIR/stderr.txt"; }
frames_shown_past() { [ "$(frames_shown)" -gt "$1" ]; }
