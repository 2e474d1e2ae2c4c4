# Installs the build into a scratch prefix and runs the installed program.
# Needs BUILD_DIR, SCRATCH_DIR, EXAMPLE_DIR, EXPECTED_DOCUMENT.
include("${CMAKE_CURRENT_LIST_DIR}/bundle_example.cmake")

set(prefix "${SCRATCH_DIR}/prefix")
file(REMOVE_RECURSE "${SCRATCH_DIR}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${prefix}"
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${status}")
endif()

foreach(file bin/tessaro share/man/man1/tessaro.1.gz share/doc/tessaro/README.md share/doc/tessaro/LICENSE)
  if(NOT EXISTS "${prefix}/${file}")
    message(FATAL_ERROR "the install has no ${file}")
  endif()
endforeach()

bundle_example("${prefix}/bin/tessaro" "${SCRATCH_DIR}")
file(REMOVE_RECURSE "${SCRATCH_DIR}")
