#!/bin/bash
# End-to-end: the Windows build's window under Wine follows new scales, told from inside the
# process (tests/windows/scale_change_test.cpp). Usage: wine_scale_change_test.sh TEST.EXE
. "$(dirname "$0")/session.sh"
. "$(dirname "$0")/wine_session.sh"
EXE=$1
choose_wine "$EXE"
# Room for the window at 500%, which a window manager would otherwise fit to a smaller screen.
SCREEN_SIZE=3000x2000x24 start_wine 96
timeout 120 "$WINE" "$EXE" >"$WORK_DIR/stdout.txt" 2>"$WORK_DIR/stderr.txt"
status=$?
cat "$WORK_DIR/stdout.txt"
[ "$status" = 0 ] && grep -q '^PASS' "$WORK_DIR/stdout.txt" || fail "status $status; stderr: $(tail -5 "$WORK_DIR/stderr.txt")"
