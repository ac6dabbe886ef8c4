#!/bin/bash
# Sets up and builds everything (the Windows executables and the ARM builds too), runs the unit
# tests under AddressSanitizer and UndefinedBehaviorSanitizer, as a 32-bit program and as arm64 and
# armhf programs under qemu-user, then every test, the end-to-end ones under Xvfb
# (and the Windows build under Wine, the page in headless Chromium) included; the page's unit tests
# run as WebAssembly under node.
. "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
install_packages $BUILD_PACKAGES $TEST_PACKAGES $WINDOWS_PACKAGES $PAGE_PACKAGES $PAGE_TEST_PACKAGES $ARM_PACKAGES
install_packages --no-install-recommends $DESKTOP_TEST_PACKAGES
. "$PROJECT_DIR/tools/arm_root.sh"

# Each step's heading, and at the end (or where a step fails) how long each took.
STEP_NAMES=("installing packages") STEP_STARTS=(0)
step() {
    echo "== $1"
    STEP_NAMES+=("$1") STEP_STARTS+=("$SECONDS")
}
report_step_times() {
    local index end
    echo "Time taken, step by step:"
    for index in "${!STEP_NAMES[@]}"; do
        end=${STEP_STARTS[index + 1]:-$SECONDS}
        printf '  %3dm%02ds  %s\n' $(((end - STEP_STARTS[index]) / 60)) $(((end - STEP_STARTS[index]) % 60)) "${STEP_NAMES[index]}"
    done
}

# Debian's ARM libraries and cross compilers, and QEMU's static emulators, unpacked once into the
# user's cache (arm_root.sh). A first run spends minutes on the network and on dpkg-deb, not on
# the compiler: that goes on beside the builds before the ARM step, which waits for it, shows
# its output and fails where it failed.
ARM_ROOTS_OUTPUT=$(mktemp "${TMPDIR:-/tmp}/tavrel-arm-roots.XXXXXX")
# Not joined by &&: errexit would not hold inside a function on its left.
(prepare_arm_roots arm64 armhf; prepare_arm_emulator) >"$ARM_ROOTS_OUTPUT" 2>&1 &
ARM_ROOTS_PID=$!

# end_process_tree PID: the process and every process it started, the apt and dpkg-deb that
# prepare_arm_roots runs among them.
end_process_tree() {
    local child
    for child in $(pgrep -P "$1"); do end_process_tree "$child"; done
    kill "$1" 2>/dev/null || true
}

wait_for_arm_roots() {
    local status=0
    wait "$ARM_ROOTS_PID" || status=$?
    ARM_ROOTS_PID=
    cat "$ARM_ROOTS_OUTPUT"
    [ "$status" -eq 0 ] || { echo "FAIL: the ARM builds' roots or QEMU's emulators could not be made (status $status): what it said is above" >&2; exit 1; }
}

# A step that fails ends the command: the roots' preparation, if still going, ends with it.
finish() {
    [ -n "$ARM_ROOTS_PID" ] && end_process_tree "$ARM_ROOTS_PID"
    rm -f "$ARM_ROOTS_OUTPUT"
    report_step_times
}
trap finish EXIT

runs_32_bit_programs() {
    local probe
    probe=$(mktemp -d)
    echo 'int main() { return 0; }' >"$probe/probe.c"
    gcc -m32 "$probe/probe.c" -o "$probe/probe" && "$probe/probe" 2>/dev/null
    local status=$?
    rm -rf "$probe"
    return $status
}

step "Sanitized build: unit tests"
configure_and_build build-sanitize -DCMAKE_BUILD_TYPE=Debug -DTAVREL_SANITIZE=ON -DTAVREL_WARNINGS_AS_ERRORS="$(warnings_as_errors g++)" -DTAVREL_BUILD_BENCHMARKS=OFF
ctest --test-dir "$PROJECT_DIR/build-sanitize" --output-on-failure -LE e2e -j "$(nproc)"

step "32-bit core with the i686 executable's code (x87, no SSE): unit tests"
# A kernel built without 32-bit support cannot start the tests itself; QEMU's user mode runs
# them then, with an exact x87.
i386_runner=()
if ! runs_32_bit_programs; then
    echo "This kernel does not run 32-bit programs: the 32-bit tests run under qemu-i386"
    install_packages qemu-user
    i386_runner=(-DCMAKE_CROSSCOMPILING_EMULATOR=qemu-i386)
fi
configure_and_build build-i686-core -DCMAKE_TOOLCHAIN_FILE="$PROJECT_DIR/cmake/linux-i686.cmake" -DTAVREL_CORE_ONLY=ON -DTAVREL_WARNINGS_AS_ERRORS="$(warnings_as_errors g++)" "${i386_runner[@]}"
ctest --test-dir "$PROJECT_DIR/build-i686-core" --output-on-failure -j "$(nproc)"

step "Windows builds (MinGW-w64): i686 and x86_64"
for arch in i686 x86_64; do
    configure_and_build "build-windows-$arch" -DCMAKE_TOOLCHAIN_FILE="$PROJECT_DIR/cmake/mingw-$arch.cmake" \
        -DTAVREL_WARNINGS_AS_ERRORS="$(warnings_as_errors "$arch-w64-mingw32-g++")"
done

step "The page (WebAssembly): unit tests under node"
build_page build-web -DTAVREL_WARNINGS_AS_ERRORS="$(warnings_as_errors emcc)" -DTAVREL_BUILD_TESTS=ON
ctest --test-dir "$PROJECT_DIR/build-web" --output-on-failure -j "$(nproc)"

step "ARM (arm64, armhf): cross-built, unit tests under qemu-user (their window's end-to-end tests and packages below)"
# The roots from above; QEMU's static emulators are the interpreters of the binfmt_misc of their
# own in which the release build's end-to-end tests run the ARM programs (arm_binfmt.sh).
wait_for_arm_roots
# The program, its unit tests and tavrel-trace, which the release build compares with its own;
# not the benchmarks, which no test runs (bench/README.md builds them for counting).
for arch in arm64 armhf; do
    configure_and_build "build-$arch" -DCMAKE_TOOLCHAIN_FILE="$PROJECT_DIR/cmake/linux-$arch.cmake" -DTAVREL_BUILD_BENCHMARKS=OFF \
        -DTAVREL_WARNINGS_AS_ERRORS="$(warnings_as_errors "$(arm_compiler "$arch")")"
    ctest --test-dir "$PROJECT_DIR/build-$arch" --output-on-failure -j "$(nproc)"
done

step "Release build: every test"
configure_and_build build -DTAVREL_WARNINGS_AS_ERRORS="$(warnings_as_errors g++)" -DTAVREL_BUILD_TESTS=ON -DTAVREL_BUILD_BENCHMARKS=ON \
    -DTAVREL_WINDOWS_I686_BUILD="$PROJECT_DIR/build-windows-i686" -DTAVREL_WINDOWS_X86_64_BUILD="$PROJECT_DIR/build-windows-x86_64" \
    -DTAVREL_WEB_BUILD="$PROJECT_DIR/build-web" -DTAVREL_ARM64_BUILD="$PROJECT_DIR/build-arm64" -DTAVREL_ARMHF_BUILD="$PROJECT_DIR/build-armhf"
ctest --test-dir "$PROJECT_DIR/build" --output-on-failure -LE e2e -j "$(nproc)"
# The ARM programs' end-to-end tests, two at a time: each spends most of its time in QEMU.
ctest --test-dir "$PROJECT_DIR/build" --output-on-failure -L arm -j 2
ctest --test-dir "$PROJECT_DIR/build" --output-on-failure -L e2e -LE arm
