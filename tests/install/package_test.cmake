# Makes the Debian package and the archive of the build into PACKAGE_DIR,
# where they stay for lintian, checks what they hold, unpacks each into a
# scratch root and runs the packaged program.
# Needs BUILD_DIR, PACKAGE_DIR, SCRATCH_DIR, CPACK_COMMAND, EXAMPLE_DIR,
# EXPECTED_DOCUMENT.
include("${CMAKE_CURRENT_LIST_DIR}/bundle_example.cmake")

find_program(DPKG_DEB dpkg-deb)
if(NOT DPKG_DEB)
  message("SKIPPED: dpkg-deb is not installed (Debian package dpkg), so the .deb cannot be checked")
  return()
endif()

file(REMOVE_RECURSE "${SCRATCH_DIR}" "${PACKAGE_DIR}")
file(MAKE_DIRECTORY "${SCRATCH_DIR}")
set(packages "${PACKAGE_DIR}")
execute_process(COMMAND "${CPACK_COMMAND}" -G "DEB;TGZ" --config "${BUILD_DIR}/CPackConfig.cmake" -B "${packages}"
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cpack failed: ${status}")
endif()

file(GLOB deb "${packages}/*.deb")
list(LENGTH deb count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "expected one .deb in ${packages}, found: ${deb}")
endif()

execute_process(COMMAND "${DPKG_DEB}" --field "${deb}" Package Version Architecture Depends
                OUTPUT_VARIABLE fields RESULT_VARIABLE status)
message(STATUS "${deb}:\n${fields}")
if(NOT status EQUAL 0 OR NOT fields MATCHES "Package: tessaro\n" OR NOT fields MATCHES "Depends: [^\n]*libc6")
  message(FATAL_ERROR "unexpected control fields:\n${fields}")
endif()

execute_process(COMMAND "${DPKG_DEB}" --contents "${deb}" OUTPUT_VARIABLE contents RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "dpkg-deb --contents failed: ${status}")
endif()
foreach(file usr/bin/tessaro usr/share/man/man1/tessaro.1.gz usr/share/doc/tessaro/README.md
             usr/share/doc/tessaro/LICENSE usr/share/doc/tessaro/copyright usr/share/doc/tessaro/changelog.gz)
  if(NOT contents MATCHES " \\./${file}\n")
    message(FATAL_ERROR "the .deb has no ${file}:\n${contents}")
  endif()
endforeach()

set(root "${SCRATCH_DIR}/root")
execute_process(COMMAND "${DPKG_DEB}" -x "${deb}" "${root}" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "dpkg-deb -x failed: ${status}")
endif()
bundle_example("${root}/usr/bin/tessaro" "${SCRATCH_DIR}/deb")

file(GLOB archive "${packages}/*.tar.gz")
list(LENGTH archive count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "expected one .tar.gz in ${packages}, found: ${archive}")
endif()
set(unpacked "${SCRATCH_DIR}/archive")
file(MAKE_DIRECTORY "${unpacked}")
execute_process(COMMAND "${CMAKE_COMMAND}" -E tar xzf "${archive}" WORKING_DIRECTORY "${unpacked}"
                RESULT_VARIABLE status)
file(GLOB program "${unpacked}/*/bin/tessaro")
if(NOT status EQUAL 0 OR NOT program)
  message(FATAL_ERROR "the archive ${archive} has no bin/tessaro")
endif()
foreach(file share/man/man1/tessaro.1.gz share/doc/tessaro/README.md share/doc/tessaro/LICENSE)
  file(GLOB found "${unpacked}/*/${file}")
  if(NOT found)
    message(FATAL_ERROR "the archive has no ${file}")
  endif()
endforeach()
bundle_example("${program}" "${SCRATCH_DIR}/tgz")

file(REMOVE_RECURSE "${SCRATCH_DIR}")
