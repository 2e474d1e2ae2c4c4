# Makes, at build time, the documents that the packages carry beside the
# program:
#   tessaro.1.gz  the manual page, compressed as man reads and Debian wants it
#   copyright     LICENSE in Debian's machine-readable copyright format
#   changelog.gz  CHANGELOG.md as a Debian changelog
# Needs GZIP, SOURCE_DIR, OUTPUT_DIR, PACKAGE, VERSION and MAINTAINER.
# Every file is made anew from its source, so one source and no second copy
# of the license or the release notes is kept.
include("${CMAKE_CURRENT_LIST_DIR}/debian_formats.cmake")

# gzip without a name or time stamp gives the same bytes on every build.
function(gzip_into source target)
  execute_process(COMMAND "${GZIP}" -9 -n -c INPUT_FILE "${source}" OUTPUT_FILE "${target}.part"
                  RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${GZIP} failed on ${source}: ${status}")
  endif()
  file(RENAME "${target}.part" "${target}")
endfunction()

file(MAKE_DIRECTORY "${OUTPUT_DIR}")
gzip_into("${SOURCE_DIR}/man/tessaro.1" "${OUTPUT_DIR}/tessaro.1.gz")

debian_copyright("${SOURCE_DIR}/LICENSE" "${PACKAGE}" "${MAINTAINER}" copyright)
file(WRITE "${OUTPUT_DIR}/copyright" "${copyright}")

debian_changelog("${SOURCE_DIR}/CHANGELOG.md" "${PACKAGE}" "${MAINTAINER}" changelog newest)
if(NOT newest STREQUAL VERSION)
  message(FATAL_ERROR "CHANGELOG.md: the newest release is ${newest}, but the project is version ${VERSION}")
endif()
file(WRITE "${OUTPUT_DIR}/changelog" "${changelog}")
gzip_into("${OUTPUT_DIR}/changelog" "${OUTPUT_DIR}/changelog.gz")
file(REMOVE "${OUTPUT_DIR}/changelog")
