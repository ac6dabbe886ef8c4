# Helpers for end-to-end tests: a private Xvfb display with a window manager, the real program
# started on it, and bounded polling instead of fixed sleeps. Sourced by the test scripts.

set -u
# The program opens its window on X11 here, whatever session the tests are run from: on a Wayland
# desktop it would otherwise open natively there.
unset WAYLAND_DISPLAY WAYLAND_SOCKET SDL_VIDEODRIVER

E2E_DIR=$(dirname "${BASH_SOURCE[0]}")

fail() { echo "FAIL: $*" >&2; exit 1; }
# A scenario this host cannot show (ctest's SKIP_RETURN_CODE).
skip() { echo "SKIP: $*"; exit 77; }

# The moment the whole seconds given from now, in milliseconds, and whether it has come.
# Bash's SECONDS counts whole seconds: a deadline of SECONDS + 1 may come a moment after it is set.
deadline_after() { local now=${EPOCHREALTIME//[.,]/}; echo $((now / 1000 + $1 * 1000)); }
past() { local now=${EPOCHREALTIME//[.,]/}; [ $((now / 1000)) -ge "$1" ]; }

# Polls a command every 50 ms until it succeeds or the seconds run out.
wait_until() {
    local seconds=$1; shift
    local deadline
    deadline=$(deadline_after "$seconds")
    until "$@" >/dev/null 2>&1; do
        past "$deadline" && return 1
        sleep 0.05
    done
}

# SCREEN_SIZE gives the screen, 1280x800x24 unless set; SECOND_SCREEN adds a screen 1 of that
# size; NO_WINDOW_MANAGER=1 leaves the manager out; OPENBOX_CONFIG gives the manager's settings;
# XVFB_PREFIX runs the server under a command of its own (valgrind, for counting its work);
# XVFB_OPTIONS gives it more options.
start_display() {
    local fifo
    fifo=$(mktemp -u) && mkfifo "$fifo"
    # Without -noreset a server with no window manager resets whenever its last client leaves,
    # a poll of the tests' own, say, and drops a connection being made meanwhile: the program's.
    ${XVFB_PREFIX:-} Xvfb -displayfd 3 -screen 0 "${SCREEN_SIZE:-1280x800x24}" ${SECOND_SCREEN:+-screen 1 "$SECOND_SCREEN"} -nolisten tcp -noreset ${XVFB_OPTIONS:-} 3>"$fifo" >/dev/null 2>&1 &
    XVFB_PID=$!
    read -r -t 30 display_number <"$fifo" || fail "Xvfb did not start"
    rm -f "$fifo"
    export DISPLAY=":$display_number"
    [ "${NO_WINDOW_MANAGER:-}" = 1 ] && return
    # On a loaded machine openbox now and then exits at start before it owns the screen; it is
    # started again then. It owns the screen before it handles what is asked of it: a window
    # mapped meanwhile may never be shown, and the program would wait for it for ever. It is
    # ready once it runs its startup command.
    local attempt
    for attempt in 1 2 3; do
        rm -f "$WORK_DIR/openbox-ready"
        openbox ${OPENBOX_CONFIG:+--config-file "$OPENBOX_CONFIG"} --startup "touch $WORK_DIR/openbox-ready" >"$WORK_DIR/openbox.txt" 2>&1 &
        WM_PID=$!
        wait_until 30 sh -c "[ -e '$WORK_DIR/openbox-ready' ] || ! kill -0 $WM_PID" && [ -e "$WORK_DIR/openbox-ready" ] && wmctrl -m >/dev/null 2>&1 && return
        kill "$WM_PID" 2>/dev/null
    done
    fail "the window manager did not start: $(cat "$WORK_DIR/openbox.txt")"
}

stop_display() {
    [ -n "${PROGRAM_PID:-}" ] && kill "$PROGRAM_PID" 2>/dev/null
    [ -n "${SETTINGS_PID:-}" ] && kill "$SETTINGS_PID" 2>/dev/null
    [ -n "${WM_PID:-}" ] && kill "$WM_PID" 2>/dev/null
    [ -n "${XVFB_PID:-}" ] && kill "$XVFB_PID" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$WORK_DIR"
}
trap stop_display EXIT

# The program's X11 window, when one is shown: its id.
x11_window_shown() { xdotool search --onlyvisible --name '^Form1$' | head -1 | grep .; }

# Starts the program (a command and its arguments) and waits for its window, leaving its id in
# WINDOW. WINDOW_WAIT gives the seconds to wait, 30 unless set (a loaded host may take long).
start_program() {
    "$@" 2>"$WORK_DIR/stderr.txt" &
    PROGRAM_PID=$!
    wait_until "${WINDOW_WAIT:-30}" x11_window_shown || fail "no visible window named Form1 appeared; $(program_state)"
    WINDOW=$(x11_window_shown)
    # Only a window manager activates windows; without one the wait would only run out.
    [ "${NO_WINDOW_MANAGER:-}" = 1 ] || wait_until 15 xdotool windowactivate --sync "$WINDOW"
}

program_running() { kill -0 "$PROGRAM_PID" 2>/dev/null; }

# What a failed start leaves to go on: whether the program runs, what it said, its windows.
program_state() {
    if program_running; then
        echo "the program runs ($(awk '/^State:/ { print $2, $3 }' "/proc/$PROGRAM_PID/status" 2>/dev/null))"
    else
        wait "$PROGRAM_PID"
        echo "the program ended with status $?"
    fi
    echo "stderr: $(cat "$WORK_DIR/stderr.txt" 2>/dev/null)"
    echo "windows: $(xwininfo -root -tree 2>&1 | grep -E 'Form1|tavrel' | head -5)"
    local window
    for window in $(xdotool search --name '^Form1$' 2>/dev/null | head -3); do
        echo "window $window: $(xwininfo -id "$window" | grep -o 'Map State: .*')"
    done
    if [ -n "${WM_PID:-}" ] && ! kill -0 "$WM_PID" 2>/dev/null; then
        echo "the window manager has ended: $(cat "$WORK_DIR/openbox.txt")"
    fi
}
program_ended() { ! program_running; }

# Whether the error report's box, titled "tavrel", is on screen. Found in the window tree rather
# than through wmctrl, which Debian 13's crashes on listing a box alone on the screen.
error_box_shown() { xwininfo -root -tree 2>/dev/null | grep -q '^ *0x[0-9a-f]* "tavrel": ('; }
error_box_gone() { ! error_box_shown; }
# Closes the error box as a user would, once the window manager has taken it in: wmctrl finds
# only the windows it manages, and a box just shown may not be one yet.
close_error_box() { wait_until 30 wmctrl -c tavrel || fail "the window manager never offered the error box to close"; }

# Waits for the program to end within the seconds given and checks its exit status; WHAT, if
# given, says what should have ended it.
expect_exit() {
    local seconds=$1 status=$2 what=${3:+ after $3}
    wait_until "$seconds" program_ended || fail "the program was still running ${seconds}s$what"
    wait "$PROGRAM_PID"
    local actual=$?
    PROGRAM_PID=
    [ "$actual" -eq "$status" ] || fail "exit status $actual$what, expected $status; stderr: $(cat "$WORK_DIR/stderr.txt" 2>/dev/null)"
    # Ordinary running meets no refusal of the display's that it has to tell.
    ! grep -q "refused a request" "$WORK_DIR/stderr.txt" 2>/dev/null || fail "$(cat "$WORK_DIR/stderr.txt")"
}

# Sends a key with the command given, and expects it to end the program at once, status 0. The
# sender may fail once the key has ended the program (the key's release finds no window): what it
# said is told only where the program runs on.
expect_key_ends() {
    local said
    said=$("$@" 2>&1) && said=
    expect_exit 10 0 "$*${said:+ (which said: $said)}"
}

# A screenshot of the rain: the given size, the head colour and many greens, nothing but greens
# and black, and ink in every quarter.
check_rain_screenshot() {
    local image=$1 expected_size=$2
    local size colours greens others
    size=$(identify -format '%wx%h' "$image")
    [ "$size" = "$expected_size" ] || fail "$image is $size"
    # One "red,green,blue" a line, from the histogram's leading tuples.
    colours=$(convert "$image" -format %c histogram:info:- | grep -o '^ *[0-9]*: ([0-9]*,[0-9]*,[0-9]*' | sed 's/.*(//')
    echo "$colours" | grep -qx '100,255,100' || fail "no head colour in $image"
    greens=$(echo "$colours" | grep -c '^0,[1-9][0-9]*,0$' || true)
    [ "$greens" -ge 20 ] || fail "only $greens greens in $image"
    others=$(echo "$colours" | awk -F, '$1 != $3 || $1 > 100' | head -3)
    [ -z "$others" ] || fail "colours other than greens in $image: $others"
    expect_every_quarter_lit "$image"
}

# Ink in each quarter of the picture given: the rain covers all of it.
expect_every_quarter_lit() {
    local image=$1 width height corner lit
    read -r width height < <(identify -format '%w %h' "$image")
    local half_width=$((width / 2)) half_height=$((height / 2))
    for corner in +0+0 +$half_width+0 +0+$half_height +$half_width+$half_height; do
        lit=$(convert "$image" -crop "${half_width}x${half_height}$corner" +repage -format '%[fx:mean>0.001]' info:)
        [ "$lit" = 1 ] || fail "the quarter at $corner of $image is dark"
    done
}

# A picture of the program's window, left in the file given. RAIN_GRAB names the command that
# takes the pictures of the rain: this one, unless a session sets another.
grab_window() { import -window "$WINDOW" "$1"; }
RAIN_GRAB=grab_window

# Takes pictures (RAIN_GRAB) until one shows the rain, for up to the seconds given: CHECK, a
# command of the picture and the size given, check_rain_screenshot unless given, passes on it.
# The last picture is left in $WORK_DIR/rain.png.
wait_for_rain() {
    local seconds=$1 size=$2 check=${3:-check_rain_screenshot}
    local deadline
    deadline=$(deadline_after "$seconds")
    until "$RAIN_GRAB" "$WORK_DIR/rain.png" 2>"$WORK_DIR/rain.txt" && ("$check" "$WORK_DIR/rain.png" "$size") 2>"$WORK_DIR/rain.txt"; do
        past "$deadline" && fail "no rain within ${seconds}s: $(cat "$WORK_DIR/rain.txt" 2>/dev/null)"
        sleep 0.1
    done
}

# The fraction of neighbouring pixel columns, and of rows, that are equal, among those with ink:
# an image enlarged from half its pixels has every other pair equal, a sharp one next to none.
equal_neighbours() {
    local width height
    width=$(identify -format %w "$1")
    height=$(identify -format %h "$1")
    convert "$1" -depth 8 rgb:- | python3 -c '
import sys
width, height = int(sys.argv[1]), int(sys.argv[2])
data = sys.stdin.buffer.read()
rows = [data[y * width * 3:(y + 1) * width * 3] for y in range(height)]
columns = [bytes(b"".join(row[x * 3:x * 3 + 3] for row in rows)) for x in range(width)]
def share(lines):
    lit = [(a, b) for a, b in zip(lines, lines[1:]) if a.strip(b"\0") or b.strip(b"\0")]
    return sum(a == b for a, b in lit) / max(1, len(lit))
print(f"{share(columns):.3f} {share(rows):.3f}")' "$width" "$height"
}

# Whether the picture given is sharp: next to no pixel column or row repeated.
sharp() {
    local columns rows
    read -r columns rows < <(equal_neighbours "$1")
    awk -v c="$columns" -v r="$rows" 'BEGIN { exit !(c < 0.1 && r < 0.1) }'
}

# Waits for the rain (wait_for_rain, up to 30 s for each picture; CHECK as there) and expects it
# sharp. A sparse rain (a window just started, or just rescaled) has few glyphs in a column, and a
# few columns may then be equal to their neighbours by chance: up to five pictures are taken
# before a picture that is not sharp fails. An enlarged picture repeats half its columns in every
# one of them.
expect_sharp_rain() {
    local size=$1 check=${2:-check_rain_screenshot} attempt
    for attempt in 1 2 3 4 5; do
        wait_for_rain 30 "$size" "$check"
        sharp "$WORK_DIR/rain.png" && return
        # Half a second of rain between the pictures, so that each shows other glyphs: the
        # pictures' spacing, not a wait for something to happen.
        sleep 0.5
    done
    fail "equal neighbours in $WORK_DIR/rain.png: $(equal_neighbours "$WORK_DIR/rain.png") of columns and rows (enlarged, not sharp)"
}

# The client area of the window, as "WIDTHxHEIGHT".
client_size() {
    xwininfo -id "$WINDOW" | awk '/Width:/ { width = $2 } /Height:/ { height = $2 } END { print width "x" height }'
}
client_size_is() { [ "$(client_size)" = "$1" ]; }

# The resident memory of the process given, in kB.
resident_kb() { awk '/^VmRSS:/ { print $2 }' "/proc/$1/status"; }

# The resident memory of the process given, in kB, once it holds still: two readings half a
# second apart alike, for up to 10 s (past that, the last reading: what the comparison of a
# reading with another is there to judge).
settled_resident_kb() {
    local before after=$(resident_kb "$1") deadline
    deadline=$(deadline_after 10)
    until [ "${before:-}" = "$after" ] || past "$deadline"; do
        sleep 0.5
        before=$after after=$(resident_kb "$1")
    done
    echo "$after"
}

# TAVREL_E2E_EMULATOR names the emulator the program runs under (the ARM builds under QEMU), where
# the process's memory is the emulator's as much as the program's: its code translated, its own
# heap. Memory is compared natively only.
emulated() { [ -n "${TAVREL_E2E_EMULATOR:-}" ]; }

# Memory back within 2 MB of the kilobytes given once it holds still (natively; said once and
# left out under an emulator).
expect_memory_back() {
    local before=$1 after
    if emulated; then
        echo "memory not compared: the resident size is ${TAVREL_E2E_EMULATOR}'s as well as the program's"
        return
    fi
    after=$(settled_resident_kb "$PROGRAM_PID")
    echo "resident: ${before} kB before the changes, ${after} kB after"
    [ "$after" -le $((before + 2048)) ] || fail "resident ${after} kB after the changes, ${before} kB before"
}

# The tick rules (tick_rules.py): the rules a program's ticks keep whatever the host delivers, on
# a record of its turns that the script given writes (it and its arguments: the trace of the
# turns first, then what to read of it). TAVREL_KEEP_TRACE names a file to keep the trace in.
check_tick_rules() {
    [ -n "${TAVREL_KEEP_TRACE:-}" ] && cp "$2" "$TAVREL_KEEP_TRACE"
    python3 "$E2E_DIR/$1" "${@:2}" >"$WORK_DIR/turns.json" || fail "no turns in the trace"
    python3 "$E2E_DIR/tick_rules.py" "$WORK_DIR/turns.json" || fail "the ticks broke a rule"
}

WORK_DIR=$(mktemp -d)
