# Unpacks the Windows .zip, checks that it holds tessaro.exe, the README and
# the license in one folder named as the archive, and runs the packed program
# through LAUNCHER (wine) on the example model.
# Needs ZIP, SCRATCH_DIR, LAUNCHER, EXAMPLE_DIR, EXPECTED_DOCUMENT.
include("${CMAKE_CURRENT_LIST_DIR}/bundle_example.cmake")

if(NOT EXISTS "${ZIP}")
  message(FATAL_ERROR "no archive at ${ZIP}")
endif()
file(REMOVE_RECURSE "${SCRATCH_DIR}")
file(MAKE_DIRECTORY "${SCRATCH_DIR}/unpacked")
execute_process(COMMAND "${CMAKE_COMMAND}" -E tar xf "${ZIP}" WORKING_DIRECTORY "${SCRATCH_DIR}/unpacked"
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cannot unpack ${ZIP}: ${status}")
endif()

get_filename_component(folder "${ZIP}" NAME_WLE)
file(GLOB_RECURSE packed LIST_DIRECTORIES false RELATIVE "${SCRATCH_DIR}/unpacked" "${SCRATCH_DIR}/unpacked/*")
list(SORT packed)
set(expected "${folder}/LICENSE.txt" "${folder}/README.md" "${folder}/tessaro.exe")
if(NOT packed STREQUAL expected)
  message(FATAL_ERROR "${ZIP} holds '${packed}', not '${expected}'")
endif()

bundle_example("${SCRATCH_DIR}/unpacked/${folder}/tessaro.exe" "${SCRATCH_DIR}")
file(REMOVE_RECURSE "${SCRATCH_DIR}")
