# The manual page renders through man without a single warning.
# Needs MAN_PAGE.
find_program(MAN man)
if(NOT MAN)
  message("SKIPPED: man is not installed (Debian packages man-db, groff-base)")
  return()
endif()
execute_process(COMMAND "${CMAKE_COMMAND}" -E env MANWIDTH=80 "${MAN}" --warnings -l "${MAN_PAGE}"
                RESULT_VARIABLE status OUTPUT_VARIABLE page ERROR_VARIABLE warnings)
if(NOT status EQUAL 0 OR NOT warnings STREQUAL "")
  message(FATAL_ERROR "man --warnings -l ${MAN_PAGE} ended with ${status}:\n${warnings}")
endif()
foreach(section NAME SYNOPSIS OPTIONS "EXIT STATUS" EXAMPLES SECURITY)
  if(NOT page MATCHES "\n${section}\n")
    message(FATAL_ERROR "the rendered page has no ${section} section:\n${page}")
  endif()
endforeach()
