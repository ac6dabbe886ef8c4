# Read by cpack for an ARM build (CPACK_PROJECT_CONFIG_FILE): the package's dependencies from
# dpkg-shlibdeps against the ARM root's own dpkg database (tools/arm_root.sh), in place of
# CPack's shlibdeps, which reads the machine's database, where no ARM library is known.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()
set(database "${CPACK_TAVREL_ARM_ROOT}/../dpkg")
if(NOT EXISTS "${database}/status")
  message(FATAL_ERROR "No dpkg database of the ${CPACK_DEBIAN_PACKAGE_ARCHITECTURE} root at ${database}: make it with bash tools/arm_root.sh ${CPACK_DEBIAN_PACKAGE_ARCHITECTURE}")
endif()
# dpkg-shlibdeps reads the source package's control file from the folder it runs in.
set(folder "${CPACK_TOPLEVEL_DIRECTORY}/shlibdeps")
file(WRITE "${folder}/debian/control" "Source: tavrel\n\nPackage: tavrel\nArchitecture: any\n")
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env DEB_HOST_ARCH=${CPACK_DEBIAN_PACKAGE_ARCHITECTURE}
    dpkg-shlibdeps --admindir=${database} -l${CPACK_TAVREL_ARM_ROOT}/usr/lib/${CPACK_TAVREL_ARM_TRIPLET}
    -l${CPACK_TAVREL_ARM_ROOT}/lib/${CPACK_TAVREL_ARM_TRIPLET} -O ${CPACK_TAVREL_ARM_PROGRAM}
  WORKING_DIRECTORY "${folder}" RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors)
string(REGEX MATCH "shlibs:Depends=([^\n]*)" found "${output}")
if(NOT status EQUAL 0 OR NOT found)
  message(FATAL_ERROR "dpkg-shlibdeps could not name the ${CPACK_DEBIAN_PACKAGE_ARCHITECTURE} package's dependencies: ${errors}")
endif()
set(CPACK_DEBIAN_PACKAGE_DEPENDS "${CMAKE_MATCH_1}, ${CPACK_DEBIAN_PACKAGE_DEPENDS}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS OFF)
