#!/bin/bash
# Sets up, builds and makes the Debian package build/tavrel_<version>_<arch>.deb; with arm64 or
# armhf, cross-builds in build-<arch>-package and makes its tavrel_<version>_<arch>.deb instead, from the ARM
# root tools/arm_root.sh unpacks (its dependencies named from that root's libraries).
. "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
install_packages $BUILD_PACKAGES $PACKAGE_PACKAGES
case "${1:-}" in
"")
    configure_and_build build -DTAVREL_BUILD_TESTS=OFF -DTAVREL_BUILD_BENCHMARKS=OFF
    (cd "$PROJECT_DIR/build" && cpack -G DEB)
    ;;
arm64 | armhf)
    install_packages $ARM_PACKAGES
    . "$PROJECT_DIR/tools/arm_root.sh"
    prepare_arm_roots "$1"
    configure_and_build "build-$1-package" -DCMAKE_TOOLCHAIN_FILE="$PROJECT_DIR/cmake/linux-$1.cmake" -DTAVREL_BUILD_TESTS=OFF -DTAVREL_BUILD_BENCHMARKS=OFF
    (cd "$PROJECT_DIR/build-$1-package" && cpack -G DEB)
    ;;
*)
    echo "usage: package.sh [arm64|armhf]" >&2
    exit 1
    ;;
esac
