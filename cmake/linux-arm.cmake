# What the arm64 and armhf toolchains share (linux-arm64.cmake and linux-armhf.cmake set
# TAVREL_ARM_ARCHITECTURE, TAVREL_ARM_TRIPLET, CMAKE_SYSTEM_PROCESSOR and TAVREL_ARM_QEMU first).
#
# The root is a Debian root of that architecture's packages, which tools/arm_root.sh unpacks
# (never installs) into the user's cache: the build's sysroot, pkg-config's, and QEMU's (-L), so
# that the tests and tavrel-trace run under qemu-user with the root's libraries and font. The
# compiler is Debian's cross compiler unpacked beside it, or one installed on the machine.
set(CMAKE_SYSTEM_NAME Linux)

if(NOT TAVREL_ARM_ROOT)
  if(DEFINED ENV{TAVREL_ARM_CACHE})
    set(TAVREL_ARM_ROOT "$ENV{TAVREL_ARM_CACHE}/${TAVREL_ARM_ARCHITECTURE}/root")
  elseif(DEFINED ENV{XDG_CACHE_HOME})
    set(TAVREL_ARM_ROOT "$ENV{XDG_CACHE_HOME}/tavrel/arm/${TAVREL_ARM_ARCHITECTURE}/root")
  else()
    set(TAVREL_ARM_ROOT "$ENV{HOME}/.cache/tavrel/arm/${TAVREL_ARM_ARCHITECTURE}/root")
  endif()
endif()
set(TAVREL_ARM_ROOT "${TAVREL_ARM_ROOT}" CACHE PATH "Root of Debian's ${TAVREL_ARM_ARCHITECTURE} packages (tools/arm_root.sh)")
# The projects CMake makes to try the compiler read this file too, with the same root.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES TAVREL_ARM_ROOT)
if(NOT EXISTS "${TAVREL_ARM_ROOT}/usr/lib/${TAVREL_ARM_TRIPLET}")
  message(FATAL_ERROR "No ${TAVREL_ARM_ARCHITECTURE} root at ${TAVREL_ARM_ROOT}: make it with bash tools/arm_root.sh ${TAVREL_ARM_ARCHITECTURE}, or give its place as TAVREL_ARM_ROOT")
endif()

get_filename_component(TAVREL_ARM_COMPILER_BIN "${TAVREL_ARM_ROOT}/../compiler/usr/bin" ABSOLUTE)
if(EXISTS "${TAVREL_ARM_COMPILER_BIN}/${TAVREL_ARM_TRIPLET}-g++")
  set(CMAKE_C_COMPILER "${TAVREL_ARM_COMPILER_BIN}/${TAVREL_ARM_TRIPLET}-gcc")
  set(CMAKE_CXX_COMPILER "${TAVREL_ARM_COMPILER_BIN}/${TAVREL_ARM_TRIPLET}-g++")
else()
  set(CMAKE_C_COMPILER ${TAVREL_ARM_TRIPLET}-gcc)
  set(CMAKE_CXX_COMPILER ${TAVREL_ARM_TRIPLET}-g++)
endif()

set(CMAKE_SYSROOT "${TAVREL_ARM_ROOT}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# pkg-config reads the root's .pc files only, and puts the root before the paths they give.
set(ENV{PKG_CONFIG_SYSROOT_DIR} "${TAVREL_ARM_ROOT}")
set(ENV{PKG_CONFIG_LIBDIR} "${TAVREL_ARM_ROOT}/usr/lib/${TAVREL_ARM_TRIPLET}/pkgconfig:${TAVREL_ARM_ROOT}/usr/share/pkgconfig:${TAVREL_ARM_ROOT}/usr/lib/pkgconfig")
unset(ENV{PKG_CONFIG_PATH})

find_program(TAVREL_ARM_QEMU_PROGRAM NAMES ${TAVREL_ARM_QEMU} ${TAVREL_ARM_QEMU}-static)
if(NOT TAVREL_ARM_QEMU_PROGRAM)
  message(FATAL_ERROR "${TAVREL_ARM_QEMU} is needed to run the ${TAVREL_ARM_ARCHITECTURE} tests (Debian: qemu-user)")
endif()
set(CMAKE_CROSSCOMPILING_EMULATOR ${TAVREL_ARM_QEMU_PROGRAM} -L ${TAVREL_ARM_ROOT})
# Fontconfig's configuration for the ARM programs, made beside the root: it writes their font
# cache there, never over the machine's.
if(EXISTS "${TAVREL_ARM_ROOT}/../fonts.conf")
  get_filename_component(TAVREL_ARM_FONTS_CONF "${TAVREL_ARM_ROOT}/../fonts.conf" ABSOLUTE)
  list(APPEND CMAKE_CROSSCOMPILING_EMULATOR -E FONTCONFIG_FILE=${TAVREL_ARM_FONTS_CONF})
endif()
