#!/bin/bash
# tavrel-trace built as WebAssembly, under node, prints what the native one prints, every byte of
# it into a pipe whose reader is slow to start, and fails as it does. Usage: wasm_trace_test.sh NATIVE_TAVREL_TRACE WASM_TAVREL_TRACE_JS
set -u
NATIVE=$1
WASM=$2
WORK_DIR=$(mktemp -d)
trap 'rm -rf "$WORK_DIR"' EXIT
failures=0

# The output goes into a pipe that fills before its reader starts, or to the file OUTPUT names.
compare() {
    local native_status wasm_status
    if [ -n "${OUTPUT:-}" ]; then
        "$NATIVE" "$@" >"$OUTPUT" 2>"$WORK_DIR/native.err"
        native_status=$?
        node "$WASM" "$@" >"$OUTPUT" 2>"$WORK_DIR/wasm.err"
        wasm_status=$?
        : >"$WORK_DIR/native.json" >"$WORK_DIR/wasm.json"
    else
        "$NATIVE" "$@" 2>"$WORK_DIR/native.err" | { sleep 0.3; cat >"$WORK_DIR/native.json"; }
        native_status=${PIPESTATUS[0]}
        node "$WASM" "$@" 2>"$WORK_DIR/wasm.err" | { sleep 0.3; cat >"$WORK_DIR/wasm.json"; }
        wasm_status=${PIPESTATUS[0]}
    fi
    if [ "$native_status" != "$wasm_status" ] || ! cmp -s "$WORK_DIR/native.json" "$WORK_DIR/wasm.json" \
        || ! cmp -s "$WORK_DIR/native.err" "$WORK_DIR/wasm.err"; then
        echo "FAIL: $*: native status $native_status, WebAssembly status $wasm_status" >&2
        diff <(head -c 2000 "$WORK_DIR/native.json"; cat "$WORK_DIR/native.err") <(head -c 2000 "$WORK_DIR/wasm.json"; cat "$WORK_DIR/wasm.err") | head -20 >&2
        failures=$((failures + 1))
    fi
}

. "$(dirname "$(realpath "$0")")/trace_cases.sh"
compare_trace_cases
[ "$failures" -eq 0 ] || exit 1
echo "the WebAssembly trace matched the native one in every case"
