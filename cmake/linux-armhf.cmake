# Cross-building for Linux on armhf (32-bit ARM with hardware floating point: Debian's armhf,
# ARMv7) from an x86_64 Debian, with the root tools/arm_root.sh makes; tests run under qemu-arm.
set(TAVREL_ARM_ARCHITECTURE armhf)
set(TAVREL_ARM_TRIPLET arm-linux-gnueabihf)
set(TAVREL_ARM_QEMU qemu-arm)
set(CMAKE_SYSTEM_PROCESSOR armv7l)
# GCC notes on every function that passes certain structures by value that their passing changed
# in GCC 7.1: a note on the ABI against code built by GCC 6 or older, which nothing here links.
set(CMAKE_C_FLAGS_INIT "-Wno-psabi")
set(CMAKE_CXX_FLAGS_INIT "-Wno-psabi")
include(${CMAKE_CURRENT_LIST_DIR}/linux-arm.cmake)
