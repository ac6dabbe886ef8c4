# Cross-building for Linux on arm64 (64-bit ARM: Raspberry Pi OS 64-bit, Debian's arm64) from an
# x86_64 Debian, with the root tools/arm_root.sh makes; tests run under qemu-aarch64.
set(TAVREL_ARM_ARCHITECTURE arm64)
set(TAVREL_ARM_TRIPLET aarch64-linux-gnu)
set(TAVREL_ARM_QEMU qemu-aarch64)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/linux-arm.cmake)
