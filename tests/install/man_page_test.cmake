# The manual page renders through man without a single warning, describes
# under OPTIONS exactly the flags of the program's argument table (and
# -errorlog, which the error channel reads before that table), and shows the
# argument summary that the program prints, under the program's version.
# Needs MAN_PAGE, PROGRAM and VERSION.
find_program(MAN man)
if(NOT MAN)
  message("SKIPPED: man is not installed (Debian packages man-db, groff-base)")
  return()
endif()
# The C locale renders ASCII: "\-" as "-", "\(aq" as "'".
execute_process(COMMAND "${CMAKE_COMMAND}" -E env LC_ALL=C MANWIDTH=80 "${MAN}" --warnings -l "${MAN_PAGE}"
                RESULT_VARIABLE status OUTPUT_VARIABLE page ERROR_VARIABLE warnings)
if(NOT status EQUAL 0 OR NOT warnings STREQUAL "")
  message(FATAL_ERROR "man --warnings -l ${MAN_PAGE} ended with ${status}:\n${warnings}")
endif()
foreach(section NAME SYNOPSIS OPTIONS "EXIT STATUS" EXAMPLES SECURITY)
  if(NOT page MATCHES "\n${section}\n")
    message(FATAL_ERROR "the rendered page has no ${section} section:\n${page}")
  endif()
endforeach()

execute_process(COMMAND "${PROGRAM}" -help RESULT_VARIABLE status OUTPUT_VARIABLE help ERROR_VARIABLE errors)
if(NOT status EQUAL 0 OR NOT errors STREQUAL "")
  message(FATAL_ERROR "${PROGRAM} -help ended with ${status}:\n${errors}")
endif()
# The summary without its first line, which names the program as started.
string(REPLACE "\r\n" "\n" help "${help}")
string(FIND "${help}" "\n" first_end)
math(EXPR first_end "${first_end} + 1")
string(SUBSTRING "${help}" ${first_end} -1 summary)
string(REGEX MATCHALL "\n   -[a-z]+" table_flags "\n${summary}")
if(NOT table_flags)
  message(FATAL_ERROR "${PROGRAM} -help lists no flag:\n${help}")
endif()
string(REGEX REPLACE "\n   -" "" table_flags "${table_flags}")

file(READ "${MAN_PAGE}" source)
if(NOT source MATCHES "^\\.TH TESSARO 1 [^ ]+ \"tessaro ${VERSION}\"")
  message(FATAL_ERROR "the .TH line of ${MAN_PAGE} does not name tessaro ${VERSION}")
endif()
string(REGEX MATCH "\n\\.SH OPTIONS\n(.*)" options "${source}")
string(REGEX REPLACE "\n\\.SH .*" "" options "${CMAKE_MATCH_1}")
string(REGEX MATCHALL "\\.TP\n\\.BI? \\\\-[a-z]+" documented "${options}")
string(REGEX REPLACE "\\.TP\n\\.BI? \\\\-" "" documented "${documented}")

set(expected ${table_flags} errorlog)
list(SORT expected)
list(SORT documented)
if(NOT documented STREQUAL expected)
  message(FATAL_ERROR "OPTIONS of ${MAN_PAGE} describes the flags '${documented}', "
                      "but the program knows '${table_flags}' and errorlog")
endif()

# A semicolon would split a line as CMake splits lists: compared as a word.
string(REPLACE ";" "<semicolon>" summary "${summary}")
string(REPLACE ";" "<semicolon>" page "${page}")
string(REGEX MATCHALL "[^\n]+" summary_lines "${summary}")
foreach(line IN LISTS summary_lines)
  string(STRIP "${line}" line)
  string(FIND "${page}" " ${line}\n" found)
  if(found EQUAL -1)
    message(FATAL_ERROR "the rendered page does not show this line of '${PROGRAM} -help':\n${line}\n\n${page}")
  endif()
endforeach()
