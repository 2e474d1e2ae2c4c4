# Runs an installed or packaged tessaro on a fresh copy of the example model
# and compares the document it writes with the expected bytes.
#   bundle_example(<program> <scratch directory>)
# Needs EXAMPLE_DIR and EXPECTED_DOCUMENT; LAUNCHER, when set, is the command
# that starts the program (wine for a Windows build).
function(bundle_example program scratch)
  if(NOT EXISTS "${program}")
    message(FATAL_ERROR "no program at ${program}")
  endif()
  set(work "${scratch}/example")
  file(REMOVE_RECURSE "${work}")
  file(MAKE_DIRECTORY "${work}")
  file(GLOB models "${EXAMPLE_DIR}/*.dat")
  file(COPY ${models} DESTINATION "${work}")
  execute_process(
    COMMAND ${LAUNCHER} "${program}" -model car
    WORKING_DIRECTORY "${work}"
    RESULT_VARIABLE status
    OUTPUT_VARIABLE output
    ERROR_VARIABLE progress
    TIMEOUT 60)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${program} -model car ended with ${status}\n${output}${progress}")
  endif()
  if(NOT output STREQUAL "")
    message(FATAL_ERROR "${program} wrote to standard output:\n${output}")
  endif()
  file(READ "${work}/car.mpd" actual HEX)
  file(READ "${EXPECTED_DOCUMENT}" expected HEX)
  if(NOT actual STREQUAL expected)
    message(FATAL_ERROR "${work}/car.mpd differs from ${EXPECTED_DOCUMENT}")
  endif()
  message(STATUS "${program}: the example's document is exact")
endfunction()
