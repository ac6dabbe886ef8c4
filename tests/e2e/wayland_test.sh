#!/bin/bash
# End-to-end tests of the program's native window under a headless sway: the view, its scale,
# its keys and its end. Usage: wayland_test.sh PROGRAM SCENARIO

# Sway's own buffers and the shared memory of grim and wtype are files in /dev/shm, made as
# nobody. Where nobody cannot write there (a chroot that binds /dev without the tmpfs mounted on
# /dev/shm), the test runs in a mount namespace of its own, with a /dev/shm of its own. The mount
# holding /dev is made private there first, so that nothing is mounted on the system's; in a
# chroot the root is no mount point, which unshare's own --propagation private refuses.
if [ -z "${TAVREL_PRIVATE_SHM:-}" ] && ! setpriv --reuid=nobody --regid=nogroup --clear-groups test -w /dev/shm; then
    exec env TAVREL_PRIVATE_SHM=1 unshare --mount --propagation unchanged sh -c '
        { mount --make-rprivate /dev || mount --make-rprivate /; } 2>/dev/null || { echo "cannot make /dev private" >&2; exit 1; }
        mount -t tmpfs -o mode=1777 tmpfs /dev/shm && exec bash "$@"' sh "$0" "$@"
fi
. "$(dirname "$0")/session.sh"
. "$(dirname "$0")/wayland_session.sh"

PROGRAM=$1
SCENARIO=$2
# GNOME's shell's scenarios are mutter's, with the shell in mutter's place (start_mutter).
case $SCENARIO in gnome-shell-*) GNOME_SHELL=1 ;; esac

# Whether the compositor the program runs on offers fractional scaling, from the program's
# WAYLAND_DEBUG log of the globals.
offers_fractional_scale() { grep -q 'global([0-9]*, "wp_fractional_scale_manager_v1"' "$WORK_DIR/stderr.txt"; }
sway_version() { sway --version 2>/dev/null | head -1; }

# Whether a picture taken at a fractional scale shows the rain: within a pixel of the size given
# (sway rounds the logical box's pixels down, 817.5 to 817), lit in each quarter. Its colours are
# not the rain's exactly, as the compositor filters what it fits into the fractional box.
rain_near() {
    local image=$1 width=${2%x*} height=${2#*x} actual_width actual_height
    read -r actual_width actual_height < <(identify -format '%w %h' "$image")
    [ $((width - actual_width)) -le 1 ] && [ $((width - actual_width)) -ge 0 ] \
        && [ $((height - actual_height)) -le 1 ] && [ $((height - actual_height)) -ge 0 ] \
        || fail "$image is $actual_width x $actual_height, expected $2 or a pixel less"
    expect_every_quarter_lit "$image"
}

# The size of each buffer shown, in the order shown, from the WAYLAND_DEBUG log (a buffer's id
# is used again once it is destroyed).
attached_sizes() {
    python3 -c '
import re, sys
sizes = {}
for line in open(sys.argv[1], errors="replace"):
    made = re.search(r"create_buffer\(new id wl_buffer[@#](\d+), \d+, (\d+), (\d+),", line)
    if made:
        sizes[made[1]] = f"{made[2]}x{made[3]}"
    shown = re.search(r"-> wl_surface[@#]\d+\.attach\(wl_buffer[@#](\d+),", line)
    if shown:
        print(sizes.get(shown[1], "unknown"))' "$WORK_DIR/stderr.txt"
}

# Whether the program's WAYLAND_DEBUG log shows its window framed by libdecor, Form1, tavrel and
# 545 x 336 logical pixels; prints what is missing. Arguments: why libdecor frames it, "answered" or
# "unoffered", and the size in pixels of the last buffer shown where it is not 545x336 throughout.
libdecor_frame() { python3 "$(dirname "$0")/libdecor_frame.py" "$WORK_DIR/stderr.txt" 545 336 Form1 tavrel "$@"; }

# The last buffer scale of the window's own surface (the first one made: libdecor's frame and the
# cursor have theirs), and the last viewport destination, the program set (WAYLAND_DEBUG).
last_buffer_scale() {
    local window
    window=$(grep -o -m1 'create_surface(new id wl_surface[@#][0-9]*' "$WORK_DIR/stderr.txt" | grep -o '[0-9]*$')
    grep -o "wl_surface[@#]$window\.set_buffer_scale([0-9]*)" "$WORK_DIR/stderr.txt" | tail -1 | grep -o 'set_buffer_scale.*'
}
last_buffer_scale_is() { [ "$(last_buffer_scale)" = "set_buffer_scale($1)" ]; }
last_destination() { grep -o 'set_destination([0-9]*, [0-9]*)' "$WORK_DIR/stderr.txt" | tail -1; }
last_shown_size_is() { [ "$(attached_sizes | tail -1)" = "$1" ]; }

# Waits until the last buffer the program showed is of the size given, at the buffer scale given,
# and its picture is sharp rain (CHECK as for expect_sharp_rain; the size of the picture is that
# of the buffer). The window is centred first: a floating window stays where it was in the
# layout's logical pixels, which an output's new scale may put beyond the output's edge.
expect_shown_at() {
    local size=$1 scale=$2 check=${3:-check_rain_screenshot}
    as_nobody swaymsg '[title="^Form1$"] move position center' >/dev/null
    wait_until 30 last_buffer_scale_is "$scale" || fail "no buffer scale $scale set: $(last_buffer_scale)"
    wait_until 30 last_shown_size_is "$size" || fail "buffers shown last: $(attached_sizes | tail -3 | tr '\n' ' ')"
    expect_sharp_rain "$size" "$check"
}

expect_view() {
    local field=$1 expected=$2 actual
    actual=$(view_fact "$field")
    [ "$actual" = "$expected" ] || fail "the view's $field is '$actual', expected '$expected'"
}

case "$SCENARIO" in
view-at-scale-1 | view-at-scale-2)
    # The view sway knows: its title, shell, app id, floating for its fixed size, 545 x 336
    # logical pixels at either scale; at 2, the client area in twice the pixels, sharp, in the
    # rain's colours.
    scale=${SCENARIO##*-}
    SWAY_SCALE=$scale start_sway
    start_wayland_program
    expect_view name Form1
    expect_view shell xdg_shell
    expect_view app_id tavrel
    expect_view floating yes
    expect_view width 545
    expect_view height 336
    expect_sharp_rain "$((545 * scale))x$((336 * scale))"
    expect_key_ends type_keys a
    ;;
every-key-ends)
    # Each of these keys alone ends the program with status 0: a letter, a lone modifier, a dead
    # key, Compose, and a key with no symbol at all.
    start_sway
    hold_a_keyboard
    for key in "a" "-k Shift_L" "-k dead_acute" "-k Multi_key" "-k VoidSymbol"; do
        # A key typed before the program's view has the keyboard is never the program's: a
        # program slow to start (under an emulator) takes longer than the wait type_keys leaves.
        start_wayland_program WAYLAND_DEBUG=1
        wait_until 30 keyboard_entered || fail "the view never got the keyboard; $(program_state)"
        # shellcheck disable=SC2086
        expect_key_ends type_keys $key
    done
    ;;
keyboards-come-and-go)
    # Each wtype is a keyboard that comes, changes the modifiers and goes: the seat's keyboard
    # and keymap come and go with it, and no key was pressed. Then a key ends it.
    start_sway
    start_wayland_program WAYLAND_DEBUG=1
    for _ in 1 2 3; do
        as_nobody wtype -s 100 -M shift -m shift || fail "wtype failed"
    done
    # Two frames shown after the last keyboard went: the program has had a whole turn, events
    # read, since the compositor sent them.
    wait_until 30 frames_shown_past "$(($(frames_shown) + 1))" || fail "no frames after the keyboards: $(program_state)"
    program_running || fail "it ended without a key: $(program_state)"
    expect_key_ends type_keys a
    ;;
kill-ends)
    # The compositor's close request ends it as a key does.
    start_sway
    start_wayland_program
    as_nobody swaymsg '[title="^Form1$"] kill' >/dev/null || fail "swaymsg kill failed"
    expect_exit 10 0 "the compositor's close request"
    ;;
compositor-lost)
    # The compositor gone: the error report says so, with status 1, at once.
    start_sway
    start_wayland_program
    kill -KILL "$SWAY_PID"
    expect_exit 10 1 "the compositor's end"
    grep -q "^tavrel: The display closed: the connection to the Wayland compositor \"$WAYLAND_NAME\" was lost" "$WORK_DIR/stderr.txt" \
        || fail "stderr says $(cat "$WORK_DIR/stderr.txt")"
    ;;
drawn-at-the-scale-of-the-output-entered)
    # With outputs at 2 and 1, a window shown on the one at 1 is drawn at 1 in the end (the
    # first picture, before the compositor says where it is, is at the larger scale).
    SWAY_SCALE=2 start_sway
    as_nobody swaymsg create_output >/dev/null || fail "no second output"
    as_nobody swaymsg focus output HEADLESS-2 >/dev/null
    start_wayland_program WAYLAND_DEBUG=1
    wait_until 30 grep -q 'wl_surface[@#][0-9]*\.enter' "$WORK_DIR/stderr.txt" || fail "the window entered no output"
    last_buffers_made_545x336() { grep -o 'create_buffer(new id wl_buffer[@#][0-9]*, [0-9]*, [0-9]*, [0-9]*' "$WORK_DIR/stderr.txt" | tail -1 | grep -q ', 545, 336$'; }
    wait_until 30 last_buffers_made_545x336 || fail "last buffers: $(grep -o 'create_buffer(.*' "$WORK_DIR/stderr.txt" | tail -2)"
    last_buffer_scale_is 1 || fail "not drawn at 1: $(last_buffer_scale)"
    expect_view width 545
    expect_view height 336
    expect_key_ends type_keys a
    ;;
fractional-output-drawn-at-the-integer-scale-above)
    # A sway without fractional scaling (1.7) offers a 150% output only as scale 2 to clients:
    # the window is drawn at 2 and shrunk, never enlarged, and keeps its logical size.
    SWAY_SCALE=1.5 start_sway
    start_wayland_program WAYLAND_DEBUG=1
    ! offers_fractional_scale || skip "$(sway_version) offers fractional scaling, so a 150% output is drawn at 150% (fractional-150-drawn-at-144-dpi)"
    wait_until 30 grep -q 'set_buffer_scale(2)' "$WORK_DIR/stderr.txt" || fail "no buffer scale 2 set"
    grep -q 'create_buffer(new id wl_buffer[@#][0-9]*, [0-9]*, 1090, 672,' "$WORK_DIR/stderr.txt" || fail "no 1090 x 672 buffer"
    expect_view width 545
    expect_view height 336
    expect_key_ends type_keys a
    ;;
fractional-150-drawn-at-144-dpi | fractional-125-drawn-at-120-dpi)
    # Where sway offers fractional scaling (1.10), a 150% or a 125% output has the window drawn
    # into buffers of 818 x 504 or 681 x 420 pixels at buffer scale 1, which the viewport shows
    # at 545 x 336 logical pixels: every frame after the picture that maps the window (made
    # before the compositor says its scale), and sharp, its glyphs made at 144 or 120 dots per
    # inch rather than enlarged.
    case $SCENARIO in
    *150*) scale=1.5 pixels=818x504 ;;
    *) scale=1.25 pixels=681x420 ;;
    esac
    SWAY_SCALE=$scale start_sway
    start_wayland_program WAYLAND_DEBUG=1
    offers_fractional_scale || skip "$(sway_version) offers no fractional scaling (wp_fractional_scale_v1)"
    expect_sharp_rain "$pixels" rain_near
    shown=$(attached_sizes)
    [ "$(echo "$shown" | sed 1d | sort -u)" = "$pixels" ] || fail "buffers shown: $(echo "$shown" | uniq -c | tr '\n' ' ')"
    [ "$(echo "$shown" | wc -l)" -ge 10 ] || fail "only $(echo "$shown" | wc -l) buffers shown"
    last_buffer_scale_is 1 || fail "not drawn at buffer scale 1: $(last_buffer_scale)"
    [ "$(last_destination)" = "set_destination(545, 336)" ] || fail "not shown at 545 x 336 through the viewport: $(last_destination)"
    expect_view width 545
    expect_view height 336
    expect_key_ends type_keys a
    ;;
output-scale-changes-followed)
    # The output's scale changed while the program runs: from the next frame on it is drawn in
    # buffers of the new scale, sharp, at the same logical size; and back.
    start_sway
    start_wayland_program WAYLAND_DEBUG=1
    expect_shown_at 545x336 1
    as_nobody swaymsg output HEADLESS-1 scale 2 >/dev/null || fail "swaymsg could not set the scale"
    expect_shown_at 1090x672 2
    expect_view width 545
    expect_view height 336
    as_nobody swaymsg output HEADLESS-1 scale 1 >/dev/null
    expect_shown_at 545x336 1
    expect_key_ends type_keys a
    ;;
moved-to-another-output | output-removed-under-the-window)
    # Moved to a second output at 2, the window is drawn at 2. That output removed under it
    # (disabled, or unplugged where sway cannot disable a headless output), the window goes on
    # at the scale of the output that remains, and a key still ends it.
    start_sway
    as_nobody swaymsg create_output >/dev/null || fail "no second output"
    as_nobody swaymsg output HEADLESS-2 scale 2 >/dev/null
    as_nobody swaymsg focus output HEADLESS-1 >/dev/null
    start_wayland_program WAYLAND_DEBUG=1
    expect_shown_at 545x336 1
    as_nobody swaymsg '[title="^Form1$"] move container to output HEADLESS-2' >/dev/null || fail "swaymsg could not move the window"
    as_nobody swaymsg focus output HEADLESS-2 >/dev/null
    expect_shown_at 1090x672 2
    if [ "$SCENARIO" = output-removed-under-the-window ]; then
        second_output_active() { as_nobody swaymsg -t get_outputs | python3 -c 'import json, sys; sys.exit(not any(o["name"] == "HEADLESS-2" and o["active"] for o in json.load(sys.stdin)))'; }
        as_nobody swaymsg output HEADLESS-2 disable >/dev/null
        second_output_active && as_nobody swaymsg output HEADLESS-2 unplug >/dev/null 2>&1
        second_output_active && skip "$(sway_version) can neither disable nor unplug a headless output"
        expect_shown_at 545x336 1
        program_running || fail "the output's removal ended it: $(program_state)"
    fi
    as_nobody swaymsg '[title="^Form1$"] focus' >/dev/null
    expect_key_ends type_keys a
    ;;
fractional-scale-changes-followed)
    # Where sway offers fractional scaling, 125% changed to 175% while the program runs: 954 x 588
    # pixel buffers through the viewport, sharp.
    SWAY_SCALE=1.25 start_sway
    start_wayland_program WAYLAND_DEBUG=1
    offers_fractional_scale || skip "$(sway_version) offers no fractional scaling (wp_fractional_scale_v1)"
    expect_shown_at 681x420 1 rain_near
    as_nobody swaymsg output HEADLESS-1 scale 1.75 >/dev/null || fail "swaymsg could not set the scale"
    expect_shown_at 954x588 1 rain_near
    [ "$(last_destination)" = "set_destination(545, 336)" ] || fail "not shown at 545 x 336 through the viewport: $(last_destination)"
    expect_key_ends type_keys a
    ;;
scale-storm)
    # A hundred scale changes in ten seconds: the last one drawn, sharp, nothing left queued,
    # memory back within 2 MB of what it was before them, and a key still ends it at once.
    start_sway
    start_wayland_program WAYLAND_DEBUG=1
    expect_shown_at 545x336 1
    before=$(settled_resident_kb "$PROGRAM_PID")
    for _ in $(seq 50); do
        # The storm's own pace: a change every 50 ms.
        as_nobody swaymsg output HEADLESS-1 scale 2 >/dev/null
        sleep 0.05
        as_nobody swaymsg output HEADLESS-1 scale 1 >/dev/null
        sleep 0.05
    done
    as_nobody swaymsg output HEADLESS-1 scale 2 >/dev/null
    expect_shown_at 1090x672 2
    as_nobody swaymsg output HEADLESS-1 scale 1 >/dev/null
    expect_shown_at 545x336 1
    expect_memory_back "$before"
    expect_key_ends type_keys a
    ;;
one-thread-and-memory-as-on-x11)
    # One thread, and the resident memory of the X11 window's give or take a few megabytes: each
    # compared once it rains and its memory holds still.
    start_display
    start_program "$PROGRAM"
    RAIN_GRAB=grab_window wait_for_rain 30 545x336
    X11_PID=$PROGRAM_PID
    x11=$(settled_resident_kb "$X11_PID")
    start_sway
    start_wayland_program
    wait_for_rain 30 545x336
    native=$(settled_resident_kb "$PROGRAM_PID")
    threads=$(awk '/^Threads:/ { print $2 }' "/proc/$PROGRAM_PID/status")
    [ "$threads" = 1 ] || fail "$threads threads"
    kill "$X11_PID"
    echo "resident: Wayland ${native} kB, X11 ${x11} kB"
    [ "$native" -le $((x11 + 8192)) ] || fail "resident ${native} kB against the X11 window's ${x11} kB"
    expect_key_ends type_keys a
    ;;
frames-shown-at-the-tick-rate-and-not-while-hidden)
    # Frames keep coming, each at a tick of the frame timer: never queued or caught up, never
    # two in a slot of 1/64 s, whatever the host delivers (the tick rules, on the frames shown;
    # the rate itself is the benchmarks' to measure). On a workspace out of sight no frame is
    # shown, and back in sight they come again.
    start_sway
    start_wayland_program WAYLAND_DEBUG=1
    # The frames checked: 128 (two seconds' at the tick rate) after the first 64.
    wait_until 60 frames_shown_past 64 || fail "only $(frames_shown) frames shown: $(program_state)"
    first_line=$(wc -l <"$WORK_DIR/stderr.txt")
    wait_until 120 frames_shown_past "$(($(frames_shown) + 128))" || fail "frames stopped at $(frames_shown): $(program_state)"
    check_tick_rules wayland_turns.py "$WORK_DIR/stderr.txt" "$first_line" "$(wc -l <"$WORK_DIR/stderr.txt")"
    as_nobody swaymsg '[title="^Form1$"] move container to workspace 2' >/dev/null
    # Out of sight the frames stop: none for a second (the span is the condition polled).
    none_for_a_second() { local before; before=$(frames_shown); sleep 1; [ "$(frames_shown)" = "$before" ]; }
    wait_until 30 none_for_a_second || fail "frames still shown out of sight: $(frames_shown)"
    hidden=$(frames_shown)
    # Two seconds more out of sight: the span in which no frame may be shown.
    sleep 2
    [ "$(frames_shown)" = "$hidden" ] || fail "$(($(frames_shown) - hidden)) frames shown while out of sight"
    as_nobody swaymsg 'workspace 2' >/dev/null
    wait_until 30 frames_shown_past $((hidden + 10)) || fail "no frames once back in sight"
    expect_key_ends type_keys a
    ;;
display-choice)
    # WAYLAND_DISPLAY wins over DISPLAY; SDL_VIDEODRIVER forces either; an unreachable compositor
    # hands over to X11; with neither display the error names both.
    start_display
    start_sway
    x11_windows() { as_nobody DISPLAY="$DISPLAY" xdotool search --name '^Form1$' 2>/dev/null | wc -l; }
    # The key is typed once the view has the keyboard, as in every-key-ends.
    hold_a_keyboard
    start_wayland_program DISPLAY="$DISPLAY" WAYLAND_DEBUG=1
    [ "$(x11_windows)" = 0 ] || fail "an X11 window with both displays named"
    wait_until 30 keyboard_entered || fail "the view never got the keyboard; $(program_state)"
    expect_key_ends type_keys a
    "${NOBODY[@]}" DISPLAY="$DISPLAY" SDL_VIDEODRIVER=x11 "$PROGRAM" 2>"$WORK_DIR/stderr.txt" &
    PROGRAM_PID=$!
    wait_until 30 x11_window_shown || fail "SDL_VIDEODRIVER=x11: no X11 window; $(program_state)"
    view_shown && fail "SDL_VIDEODRIVER=x11: a Wayland view"
    kill "$PROGRAM_PID"; wait "$PROGRAM_PID"; PROGRAM_PID=
    "${NOBODY_ALONE[@]}" WAYLAND_DISPLAY=nowhere DISPLAY="$DISPLAY" "$PROGRAM" 2>"$WORK_DIR/stderr.txt" &
    PROGRAM_PID=$!
    wait_until 30 x11_window_shown || fail "unreachable compositor: no X11 window; $(program_state)"
    kill "$PROGRAM_PID"; wait "$PROGRAM_PID"; PROGRAM_PID=
    for setting in "WAYLAND_DISPLAY=nowhere" "SDL_VIDEODRIVER=wayland WAYLAND_DISPLAY=nowhere DISPLAY=$DISPLAY" ""; do
        # shellcheck disable=SC2086
        "${NOBODY_ALONE[@]}" $setting timeout 5 "$PROGRAM" 2>"$WORK_DIR/stderr.txt" &
        PROGRAM_PID=$!
        expect_exit 10 1 "a start with '$setting'"
        said=$(cat "$WORK_DIR/stderr.txt")
        case "$setting" in
        "") expected="tavrel: Couldn't open the display: neither WAYLAND_DISPLAY nor DISPLAY is set" ;;
        SDL*) expected="tavrel: Couldn't open the display: cannot connect to the Wayland compositor \"nowhere\": No such file or directory" ;;
        *) expected="tavrel: Couldn't open the display: cannot connect to the Wayland compositor \"nowhere\": No such file or directory, and DISPLAY is not set" ;;
        esac
        [ "$said" = "$expected" ] || fail "with '$setting': $said"
    done
    ;;
frame-drawn-where-the-compositor-draws-none)
    # Weston offers no server-side decorations: libdecor frames the window, with whichever
    # plugin the release installs (cairo on Debian 12, GTK on 13), its title bar right above the
    # client area of 545 x 336 logical pixels. The client area is where the rain's black
    # background shows, a colour found nowhere else on Weston's desktop; the title bar above it
    # is one flat colour but for its text, unlike the desktop's pattern.
    WESTON_SCALE=2 start_weston
    "${NOBODY[@]}" "$PROGRAM" 2>"$WORK_DIR/stderr.txt" &
    PROGRAM_PID=$!
    # The picture is of the whole output, 3840 x 2160 pixels: the pixels are counted by
    # ImageMagick, which a busy host takes seconds over already.
    framed() {
        local width height left top commonest
        weston_picture "$WORK_DIR/weston.png" || return 1
        read -r width height left top < <(black_box "$WORK_DIR/weston.png")
        [ "${width:-0}x${height:-0}" = 1090x672 ] || { echo "the rain covers ${width:-nothing}${height:+x$height}" >&2; return 1; }
        # The title bar: the 32 rows that end 8 above the client area, as wide.
        commonest=$(convert "$WORK_DIR/weston.png" -alpha off -crop "1090x32+$left+$((top - 40))" +repage -format %c histogram:info:- \
            | sort -rn | awk -F: 'NR == 1 { print $1 + 0 }')
        [ $((commonest * 10)) -ge $((1090 * 32 * 7)) ] \
            || { echo "no title bar above the client area (its commonest colour covers $((commonest * 100 / (1090 * 32)))%)" >&2; return 1; }
    }
    wait_until 60 framed || fail "no framed window: $(framed 2>&1); $(program_state)"
    kill -TERM "$PROGRAM_PID"
    expect_exit 10 0 SIGTERM
    ;;
frame-drawn-where-kwin-leaves-it-to-the-window | frame-drawn-where-kwin-leaves-it-to-the-window-at-2)
    # KWin with no decoration theme answers the window's request for a server-side frame with
    # client-side, in the configure that maps it: libdecor then frames the window, as where no
    # compositor offers to, before its first buffer, and the window is otherwise as it was: its
    # title, app id, client area of 545 x 336 logical pixels, buffers of that size at scale 1 or
    # twice it at 2, and a key ends it.
    case $SCENARIO in
    *-at-2) KWIN_FRAMES=none KWIN_SCALE=2 start_kwin && pixels=1090x672 ;;
    *) KWIN_FRAMES=none start_kwin && pixels=545x336 ;;
    esac
    "${NOBODY[@]}" WAYLAND_DEBUG=1 "$PROGRAM" 2>"$WORK_DIR/stderr.txt" &
    PROGRAM_PID=$!
    framed() { frames_shown_past 10 && libdecor_frame answered "$pixels"; }
    wait_until 60 framed || fail "$(libdecor_frame answered "$pixels") ($(frames_shown) buffers shown; last said: $(tail -2 "$WORK_DIR/stderr.txt"))"
    program_running || fail "it ended: $(tail -3 "$WORK_DIR/stderr.txt")"
    wait_until 30 grep -q 'wl_keyboard[@#][0-9]*\.enter(' "$WORK_DIR/stderr.txt" || fail "the window never had the keyboard's focus"
    kwin_keys 30 || fail "KWin's fake keyboard could not press a key"
    expect_exit 10 0 "key a"
    ;;
kwin-view-at-scale-1 | kwin-view-at-scale-2 | kwin-view-at-scale-1.5 | kwin-lone-shift-ends)
    # Under KWin with its Breeze theme: KWin agrees to draw the frame and draws it around a client
    # area of 545 x 336 logical pixels, and libdecor draws none; KWin has the window as Form1 with
    # the app id tavrel; its buffers are of that size at scale 1, twice it at 2, and at 1.5 818 x
    # 504 shown through the viewport. A key from KWin's fake keyboard, once the window has the
    # keyboard's focus, ends it: a letter, or Shift alone.
    case $SCENARIO in
    *-2) KWIN_SCALE=2 start_kwin && pixels=1090x672 ;;
    *-1.5) KWIN_SCALE=1.5 start_kwin && pixels=818x504 ;;
    *) start_kwin && pixels=545x336 ;;
    esac
    "${NOBODY[@]}" WAYLAND_DEBUG=1 "$PROGRAM" 2>"$WORK_DIR/stderr.txt" &
    PROGRAM_PID=$!
    said() { grep -q "$1" "$WORK_DIR/stderr.txt"; }
    wait_until 30 said 'zxdg_toplevel_decoration_v1[@#][0-9]*\.configure(2)' || fail "KWin did not agree to frame the window: $(grep -o 'zxdg_toplevel_decoration_v1.*' "$WORK_DIR/stderr.txt" | head -3)"
    wait_until 30 said 'xdg_toplevel[@#][0-9]*\.configure(545, 336,' || fail "KWin never sized the window 545 x 336: $(grep -o 'xdg_toplevel[@#][0-9]*\.configure(.*' "$WORK_DIR/stderr.txt" | tail -2)"
    said 'xdg_toplevel[@#][0-9]*\.set_title("Form1")' || fail "no title Form1"
    said 'xdg_toplevel[@#][0-9]*\.set_app_id("tavrel")' || fail "no app id tavrel"
    wait_until 30 last_shown_size_is "$pixels" || fail "buffers shown last: $(attached_sizes | tail -3 | tr '\n' ' ')"
    if [ "$pixels" = 818x504 ]; then
        [ "$(last_destination)" = "set_destination(545, 336)" ] || fail "not shown at 545 x 336 through the viewport: $(last_destination)"
    fi
    said 'get_subsurface(' && fail "libdecor drew a frame as well as KWin"
    read -r app_id client frame _ < <(kwin_view_facts) || fail "KWin has no window Form1"
    [ "$app_id $client" = "tavrel 545x336" ] || fail "KWin has Form1 as $app_id, $client"
    [ "${frame#*x}" -gt 336 ] || fail "KWin drew no frame: the window is $frame, its client area $client"
    wait_until 30 said 'wl_keyboard[@#][0-9]*\.enter(' || fail "the window never had the keyboard's focus"
    case $SCENARIO in
    *-shift-*) key=42 ;;
    *) key=30 ;;
    esac
    kwin_keys "$key" || fail "KWin's fake keyboard could not press $key"
    expect_exit 10 0 "key $key"
    ;;
kwin-scale-changes-followed)
    # KWin's output set to 2, 1.5 and back to 1 while the program runs, as its display settings
    # do: from the next frames on, buffers of 1090 x 672 at buffer scale 2, then 818 x 504 at 1
    # through the viewport at 545 x 336, then 545 x 336 again; KWin keeps the client area at 545 x
    # 336 logical pixels throughout, and a key still ends it.
    start_kwin
    "${NOBODY[@]}" WAYLAND_DEBUG=1 "$PROGRAM" 2>"$WORK_DIR/stderr.txt" &
    PROGRAM_PID=$!
    # The buffers shown last of the size and buffer scale given, through the viewport at 545 x
    # 336 where the size is fractional; KWin's client area still 545 x 336.
    expect_kwin_shown_at() {
        local scale=$1 pixels=$2 buffer_scale=$3 app_id client
        shown_at() { last_shown_size_is "$pixels" && last_buffer_scale_is "$buffer_scale" && { [ "$pixels" != 818x504 ] || [ "$(last_destination)" = "set_destination(545, 336)" ]; }; }
        wait_until 30 shown_at || fail "at $scale: buffers shown last $(attached_sizes | tail -3 | tr '\n' ' '), $(last_buffer_scale), $(last_destination)"
        read -r app_id client _ < <(kwin_view_facts) || fail "KWin has no window Form1"
        [ "$app_id $client" = "tavrel 545x336" ] || fail "at $scale KWin has Form1 as $app_id, $client"
    }
    expect_kwin_shown_at 1 545x336 1
    for step in "2 1090x672 2" "1.5 818x504 1" "1 545x336 1"; do
        read -r scale pixels buffer_scale <<<"$step"
        kwin_scale "$scale" || fail "KWin did not take the scale $scale"
        expect_kwin_shown_at "$scale" "$pixels" "$buffer_scale"
    done
    wait_until 30 grep -q 'wl_keyboard[@#][0-9]*\.enter(' "$WORK_DIR/stderr.txt" || fail "the window never had the keyboard's focus"
    kwin_keys 30 || fail "KWin's fake keyboard could not press a key"
    expect_exit 10 0 "key a"
    ;;
kwin-nested-sharp-at-scale-1)
    # KWin nested in a sway, as a window of it, both at scale 1: the sway's pictures of KWin's
    # client area of the window, framed by KWin, are sharp rain of 545 x 336 pixels.
    start_sway
    KWIN_NESTED=1 start_kwin
    "${NOBODY[@]}" "$PROGRAM" 2>"$WORK_DIR/stderr.txt" &
    PROGRAM_PID=$!
    RAIN_GRAB=grab_nested_kwin_client_area
    expect_sharp_rain 545x336
    read -r app_id client frame _ < <(kwin_view_facts) || fail "KWin has no window Form1"
    [ "${frame#*x}" -gt 336 ] || fail "KWin drew no frame: the window is $frame, its client area $client"
    kill -TERM "$PROGRAM_PID"
    expect_exit 10 0 SIGTERM
    ;;
kwin-close-ends)
    # KWin's close request (as from its title bar's button) ends it with status 0.
    start_kwin
    "${NOBODY[@]}" "$PROGRAM" 2>"$WORK_DIR/stderr.txt" &
    PROGRAM_PID=$!
    kwin_view_shown() { [ -n "$(kwin_view_facts)" ]; }
    wait_until 30 kwin_view_shown || fail "KWin has no window Form1: $(program_state)"
    kwin_script close "for (const w of (workspace.windowList ? workspace.windowList() : workspace.clientList())) if (w.caption === 'Form1') w.closeWindow();" \
        || fail "KWin's scripting did not answer"
    expect_exit 10 0 "KWin's close request"
    ;;
mutter-view-and-scales | gnome-shell-view-and-scales)
    # Under mutter, which offers no decoration protocol: libdecor frames the window, Form1, tavrel,
    # around a client area of 545 x 336 logical pixels in buffers of that size; the monitor's scale
    # set to 2 while it runs, its buffers are 1090 x 672 at buffer scale 2, and back at 1, 545 x 336.
    start_mutter
    "${NOBODY[@]}" WAYLAND_DEBUG=1 "$PROGRAM" 2>"$WORK_DIR/stderr.txt" &
    PROGRAM_PID=$!
    framed() { frames_shown_past 10 && libdecor_frame unoffered; }
    wait_until 60 framed || fail "$(libdecor_frame unoffered) ($(frames_shown) buffers shown)"
    mutter_scale 2 || fail "mutter did not take the scale 2"
    at() { libdecor_frame unoffered "$1" && last_buffer_scale_is "$2"; }
    wait_until 30 at 1090x672 2 || fail "at 2: $(libdecor_frame unoffered 1090x672), $(last_buffer_scale)"
    mutter_scale 1 || fail "mutter did not take the scale 1"
    wait_until 30 at 545x336 1 || fail "back at 1: $(libdecor_frame unoffered 545x336), $(last_buffer_scale)"
    program_running || fail "it ended: $(tail -3 "$WORK_DIR/stderr.txt")"
    kill -TERM "$PROGRAM_PID"
    expect_exit 10 0 SIGTERM
    ;;
mutter-sharp-at-scales-1-and-2 | gnome-shell-sharp-at-scales-1-and-2)
    # Pictures of mutter's monitor in its own pixels, from its screencast: the client area sharp
    # rain of 545 x 336 pixels at scale 1, and of 1090 x 672 once the monitor's scale is set to 2
    # while the program runs.
    MUTTER_PICTURES=1 start_mutter
    "${NOBODY[@]}" WAYLAND_DEBUG=1 "$PROGRAM" 2>"$WORK_DIR/stderr.txt" &
    PROGRAM_PID=$!
    RAIN_GRAB=grab_mutter_client_area
    expect_sharp_rain 545x336
    mutter_scale 2 || fail "mutter did not take the scale 2"
    at_2() { libdecor_frame unoffered 1090x672 && last_buffer_scale_is 2; }
    wait_until 30 at_2 || fail "at 2: $(libdecor_frame unoffered 1090x672), $(last_buffer_scale)"
    expect_sharp_rain 1090x672
    kill -TERM "$PROGRAM_PID"
    expect_exit 10 0 SIGTERM
    ;;
mutter-sharp-at-150)
    # Where mutter offers fractional scaling (44 and later), its monitor set to 150% while the
    # program runs: the client area in the monitor's pixels is sharp rain of 818 x 504 pixels, the
    # buffers shown through the viewport placed pixel for pixel.
    MUTTER_FRACTIONAL=1 MUTTER_PICTURES=1 start_mutter
    "${NOBODY[@]}" WAYLAND_DEBUG=1 "$PROGRAM" 2>"$WORK_DIR/stderr.txt" &
    PROGRAM_PID=$!
    framed() { frames_shown_past 10 && libdecor_frame unoffered; }
    wait_until 60 framed || fail "$(libdecor_frame unoffered) ($(frames_shown) buffers shown)"
    offers_fractional_scale || skip "$(mutter --version | head -1) offers no fractional scaling: a 150% monitor gets the whole scale above, shrunk (mutter-fractional-scale-followed)"
    mutter_scale 1.5 || fail "mutter did not take the scale 1.5"
    at_150() { libdecor_frame unoffered 818x504 && last_buffer_scale_is 1 && [ "$(last_destination)" = "set_destination(545, 336)" ]; }
    wait_until 30 at_150 || fail "at 150%: $(libdecor_frame unoffered 818x504), $(last_buffer_scale), $(last_destination)"
    RAIN_GRAB=grab_mutter_client_area
    expect_sharp_rain 818x504
    kill -TERM "$PROGRAM_PID"
    expect_exit 10 0 SIGTERM
    ;;
mutter-fractional-scale-followed)
    # mutter's monitor set to 150% while the program runs: where mutter offers fractional scaling
    # (44 and later), 818 x 504 pixel buffers shown through the viewport at 545 x 336; where it
    # does not (43), the whole scale above, 1090 x 672 pixels at buffer scale 2.
    MUTTER_FRACTIONAL=1 start_mutter
    "${NOBODY[@]}" WAYLAND_DEBUG=1 "$PROGRAM" 2>"$WORK_DIR/stderr.txt" &
    PROGRAM_PID=$!
    framed() { frames_shown_past 10 && libdecor_frame unoffered; }
    wait_until 60 framed || fail "$(libdecor_frame unoffered) ($(frames_shown) buffers shown)"
    mutter_scale 1.5 || fail "mutter did not take the scale 1.5"
    if offers_fractional_scale; then
        at_150() { libdecor_frame unoffered 818x504 && last_buffer_scale_is 1 && [ "$(last_destination)" = "set_destination(545, 336)" ]; }
    else
        at_150() { libdecor_frame unoffered 1090x672 && last_buffer_scale_is 2; }
    fi
    wait_until 30 at_150 || fail "at 150%: $(libdecor_frame unoffered 818x504), $(last_buffer_scale), $(last_destination)"
    kill -TERM "$PROGRAM_PID"
    expect_exit 10 0 SIGTERM
    ;;
mutter-letter-ends | mutter-lone-shift-ends | gnome-shell-letter-ends | gnome-shell-lone-shift-ends)
    # A key from mutter's remote desktop, once the window has the keyboard's focus, ends it: a
    # letter, or Shift alone.
    start_mutter
    start_mutter_keyboard
    "${NOBODY[@]}" WAYLAND_DEBUG=1 "$PROGRAM" 2>"$WORK_DIR/stderr.txt" &
    PROGRAM_PID=$!
    wait_until 30 grep -q 'wl_keyboard[@#][0-9]*\.enter(' "$WORK_DIR/stderr.txt" || fail "the window never had the keyboard's focus"
    case $SCENARIO in
    *-shift-*) key=42 ;;
    *) key=30 ;;
    esac
    mutter_key "$key"
    expect_exit 10 0 "key $key"
    ;;
mutter-close-ends | gnome-shell-close-ends)
    # A click on the close button of libdecor's title bar, from mutter's remote desktop pointer,
    # ends it with status 0. The pointer, pushed into the monitor's top left corner, is at (0, 0);
    # it is then moved over the monitor in steps smaller than the window until it is on the window,
    # where the window's place is read from the pointer's place on it, and then to the button.
    start_mutter
    start_mutter_keyboard
    "${NOBODY[@]}" WAYLAND_DEBUG=1 "$PROGRAM" 2>"$WORK_DIR/stderr.txt" &
    PROGRAM_PID=$!
    framed() { frames_shown_past 10 && libdecor_frame unoffered; }
    wait_until 60 framed || fail "$(libdecor_frame unoffered) ($(frames_shown) buffers shown)"
    # mutter makes its pointer on the first motion, which may move nothing.
    mutter_input move -10000 -10000
    mutter_input move -10000 -10000
    x=0 y=0
    # mutter hands motion to windows as it draws a frame: three frames shown after a move, the
    # window has heard of it.
    pointer_settled() { local since; since=$(frames_shown); wait_until 30 frames_shown_past $((since + 2)); }
    pointer_on_window() { python3 "$(dirname "$0")/libdecor_frame.py" --pointer "$WORK_DIR/stderr.txt"; }
    pointer_to() { mutter_input move $(($1 - x)) $(($2 - y)); x=$1 y=$2; pointer_settled || fail "the window stopped showing frames"; }
    on=
    for sweep_y in $(seq 100 150 1000); do
        for sweep_x in $(seq 100 250 1850); do
            pointer_to "$sweep_x" "$sweep_y"
            on=$(pointer_on_window) && break 2
        done
    done
    [ -n "$on" ] || fail "the pointer never came onto the window"
    read -r on_x on_y close_x close_y <<<"$on"
    pointer_to $((x - on_x + close_x)) $((y - on_y + close_y))
    [ "$(pointer_on_window)" = "$close_x $close_y $close_x $close_y" ] || fail "the pointer is not on the close button: $(pointer_on_window)"
    program_running || fail "it ended before the click: $(program_state)"
    mutter_input click
    expect_exit 10 0 "a click on the close button"
    ;;
kwin-dead-key-ends | mutter-dead-key-ends | gnome-shell-dead-key-ends)
    # With US international, where the key right of the semicolon's is a dead acute, that key
    # alone ends it, though it types nothing until the next key. The compositor's keymap is read
    # first, so that the key pressed is known to be dead.
    case $SCENARIO in
    kwin-*) KEYBOARD_LAYOUT="us intl" start_kwin ;;
    *) KEYBOARD_LAYOUT="us intl" start_mutter && start_mutter_keyboard ;;
    esac
    symbols=$(key_symbols AC11) || fail "no keymap from the compositor"
    [ "${symbols%% *}" = dead_acute ] || fail "the key AC11 is no dead key in the compositor's keymap: $symbols"
    "${NOBODY[@]}" WAYLAND_DEBUG=1 "$PROGRAM" 2>"$WORK_DIR/stderr.txt" &
    PROGRAM_PID=$!
    wait_until 30 grep -q 'wl_keyboard[@#][0-9]*\.enter(' "$WORK_DIR/stderr.txt" || fail "the window never had the keyboard's focus"
    case $SCENARIO in
    kwin-*) kwin_keys 40 || fail "KWin's fake keyboard could not press 40" ;;
    *) mutter_key 40 ;;
    esac
    expect_exit 10 0 "the dead key $symbols"
    ;;
*)
    fail "unknown scenario $SCENARIO"
    ;;
esac
echo "PASS: $SCENARIO"
