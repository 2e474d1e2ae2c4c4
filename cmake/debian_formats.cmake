# Debian's formats of the documents a .deb carries, made from the project's
# own: the date of a changelog entry, the changelog, the copyright file.

# "2026-12-22" as Debian dates a changelog entry: "Tue, 22 Dec 2026 00:00:00 +0000".
function(debian_date iso result)
  if(NOT iso MATCHES "^([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9])$")
    message(FATAL_ERROR "CHANGELOG.md: '${iso}' is not a date written YYYY-MM-DD")
  endif()
  set(year ${CMAKE_MATCH_1})
  math(EXPR month "${CMAKE_MATCH_2}")
  math(EXPR day "${CMAKE_MATCH_3}")
  if(month LESS 1 OR month GREATER 12 OR day LESS 1 OR day GREATER 31)
    message(FATAL_ERROR "CHANGELOG.md: '${iso}' is not a date written YYYY-MM-DD")
  endif()
  # The day of the week by Sakamoto's method: January and February count as
  # months of the year before.
  set(shifts 0 3 2 5 0 3 5 1 4 6 2 4)
  math(EXPR index "${month} - 1")
  list(GET shifts ${index} shift)
  set(y ${year})
  if(month LESS 3)
    math(EXPR y "${y} - 1")
  endif()
  math(EXPR weekday "(${y} + ${y} / 4 - ${y} / 100 + ${y} / 400 + ${shift} + ${day}) % 7")
  set(weekdays Sun Mon Tue Wed Thu Fri Sat)
  set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
  list(GET weekdays ${weekday} weekday_name)
  list(GET months ${index} month_name)
  set(${result} "${weekday_name}, ${CMAKE_MATCH_3} ${month_name} ${year} 00:00:00 +0000" PARENT_SCOPE)
endfunction()

# CHANGELOG.md is a title and free text, then one section per release,
# newest first: "## <version> - <YYYY-MM-DD>" and its items, "- " first,
# continued by indented lines. A Debian changelog holds the same entries,
# each signed by the maintainer; <newest> receives the newest version.
function(debian_changelog source package maintainer result newest_version)
  file(READ "${source}" text)
  set(changelog "")
  set(trailer "")
  set(newest "")
  set(number 0)
  # Line by line without CMake lists, which would split a line at a ';'.
  while(NOT text STREQUAL "")
    string(FIND "${text}" "\n" end)
    if(end EQUAL -1)
      set(line "${text}")
      set(text "")
    else()
      string(SUBSTRING "${text}" 0 ${end} line)
      math(EXPR end "${end} + 1")
      string(SUBSTRING "${text}" ${end} -1 text)
    endif()
    math(EXPR number "${number} + 1")
    set(where "${source}:${number}")

    if(line MATCHES "^## ([^ ]+) - ([^ ]+)$")
      set(version ${CMAKE_MATCH_1})
      debian_date("${CMAKE_MATCH_2}" date)
      if(newest STREQUAL "")
        set(newest ${version})
      endif()
      string(APPEND changelog "${trailer}${package} (${version}) unstable; urgency=medium\n\n")
      set(trailer "\n -- ${maintainer}  ${date}\n\n")
    elseif(line MATCHES "^##")
      message(FATAL_ERROR "${where}: a release is headed '## <version> - <YYYY-MM-DD>'")
    elseif(newest STREQUAL "" OR line STREQUAL "")
      # The title and the text before the first release, and blank lines.
    elseif(line MATCHES "^- (.*)$")
      string(APPEND changelog "  * ${CMAKE_MATCH_1}\n")
    elseif(line MATCHES "^  (.*)$")
      string(APPEND changelog "    ${CMAKE_MATCH_1}\n")
    else()
      message(FATAL_ERROR "${where}: inside a release, a line is an item ('- ') or continues one (indented)")
    endif()
    string(LENGTH "${line}" length)
    if(length GREATER 78 AND NOT newest STREQUAL "")
      message(FATAL_ERROR "${where}: longer than 78 characters, which makes a Debian changelog line of more than 80")
    endif()
  endwhile()

  if(newest STREQUAL "")
    message(FATAL_ERROR "${source} names no release ('## <version> - <YYYY-MM-DD>')")
  endif()
  set(${result} "${changelog}${trailer}" PARENT_SCOPE)
  set(${newest_version} "${newest}" PARENT_SCOPE)
endfunction()

# The Expat (MIT) license text of LICENSE as a Debian copyright file: the
# text after its copyright line, one blank before each line, " ." for an
# empty one.
function(debian_copyright source package maintainer result)
  file(READ "${source}" text)
  if(NOT text MATCHES "Copyright \\(c\\) ([^\n]+)\n(.*)$")
    message(FATAL_ERROR "${source} has no line 'Copyright (c) <year> <holders>'")
  endif()
  set(holders "${CMAKE_MATCH_1}")
  string(STRIP "${CMAKE_MATCH_2}" license)
  string(REGEX REPLACE "\n[ \t]*\n" "\n.\n" license "${license}")
  string(REPLACE "\n" "\n " license "${license}")
  set(${result}
      "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: ${package}
Upstream-Contact: ${maintainer}

Files: *
Copyright: ${holders}
License: Expat
 ${license}
"
      PARENT_SCOPE)
endfunction()
