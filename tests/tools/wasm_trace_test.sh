#!/bin/bash
# tavrel-trace built as WebAssembly, under node, prints what the native one prints, every byte of
# it into a pipe whose reader is slow to start, and fails as it does. Usage: wasm_trace_test.sh NATIVE_TAVREL_TRACE WASM_TAVREL_TRACE_JS
set -u
NATIVE=$1
WASM=$2
WORK_DIR=$(mktemp -d)
trap 'rm -rf "$WORK_DIR"' EXIT
failures=0

other_trace() { node "$WASM" "$@"; }
OTHER_NAME=WebAssembly
. "$(dirname "$(realpath "$0")")/trace_cases.sh"
compare_trace_cases
[ "$failures" -eq 0 ] || exit 1
echo "the WebAssembly trace matched the native one in every case"
