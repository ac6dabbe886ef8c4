# The calls another build's trace must answer as the native one does: output of every size, into
# a pipe as into a file, and the start-up failures. Sourced by that build's test, which gives
# NATIVE, WORK_DIR and `failures`, runs its own trace as `other_trace ARGUMENTS...` and names it
# OTHER_NAME in the failures it reports.

# The output goes into a pipe that fills before its reader starts, or to the file OUTPUT names.
compare() {
    local native_status other_status
    if [ -n "${OUTPUT:-}" ]; then
        "$NATIVE" "$@" >"$OUTPUT" 2>"$WORK_DIR/native.err"
        native_status=$?
        other_trace "$@" >"$OUTPUT" 2>"$WORK_DIR/other.err"
        other_status=$?
        : >"$WORK_DIR/native.json" >"$WORK_DIR/other.json"
    else
        "$NATIVE" "$@" 2>"$WORK_DIR/native.err" | { sleep 0.3; cat >"$WORK_DIR/native.json"; }
        native_status=${PIPESTATUS[0]}
        other_trace "$@" 2>"$WORK_DIR/other.err" | { sleep 0.3; cat >"$WORK_DIR/other.json"; }
        other_status=${PIPESTATUS[0]}
    fi
    if [ "$native_status" != "$other_status" ] || ! cmp -s "$WORK_DIR/native.json" "$WORK_DIR/other.json" \
        || ! cmp -s "$WORK_DIR/native.err" "$WORK_DIR/other.err"; then
        echo "FAIL: $*: native status $native_status, $OTHER_NAME status $other_status" >&2
        diff <(head -c 2000 "$WORK_DIR/native.json"; cat "$WORK_DIR/native.err") <(head -c 2000 "$WORK_DIR/other.json"; cat "$WORK_DIR/other.err") | head -20 >&2
        failures=$((failures + 1))
    fi
}

compare_trace_cases() {
    compare --client 545 336 --cell 7 13 --steps 40 --frame
    compare --client 1090 672 --cell 14 27 --steps 300 --state 12345 --frame
    # Far more than a pipe holds (225,001 bytes).
    compare --client 1920 1080 --cell 7 13 --steps 1 --frame
    compare --client 100.5 60.25 --cell 7.5 12.75 --steps 17 --frame
    # A field past 16-bit positions, and start-up failures: the same message and status.
    compare --client 600000 30 --cell 7 13 --steps 5 --frame
    compare --client 545 336 --cell 0 13
    compare --client 10 10 --cell 20 20 --steps 3
    compare --client 545 336 --cell 7 x
    # Output that cannot be written ends the trace with the reason and status 1.
    OUTPUT=/dev/full compare --client 545 336 --cell 7 13 --steps 1 --frame
}
