# The Debian documents made from the project's own: changelog dates with the
# right day of the week, a changelog of two releases, the copyright file of
# the project's LICENSE. Needs FORMATS, FIXTURES and LICENSE.
include("${FORMATS}")

# Month ends, leap days, the century rules and the months that count as
# part of the year before.
foreach(case "2026-12-22|Tue, 22 Dec 2026" "2024-02-29|Thu, 29 Feb 2024" "2000-01-01|Sat, 01 Jan 2000"
             "1900-03-01|Thu, 01 Mar 1900" "2025-01-31|Fri, 31 Jan 2025" "2100-02-28|Sun, 28 Feb 2100"
             "2023-03-01|Wed, 01 Mar 2023")
  string(REPLACE "|" ";" case "${case}")
  list(GET case 0 iso)
  list(GET case 1 expected)
  debian_date("${iso}" date)
  if(NOT date STREQUAL "${expected} 00:00:00 +0000")
    message(FATAL_ERROR "${iso} gave '${date}', not '${expected} 00:00:00 +0000'")
  endif()
endforeach()

debian_changelog("${FIXTURES}/two_releases.md" tessaro "A Maintainer <a@example.org>" changelog newest)
file(READ "${FIXTURES}/two_releases.changelog" expected)
if(NOT changelog STREQUAL expected OR NOT newest STREQUAL "1.1.0")
  message(FATAL_ERROR "two_releases.md gave the changelog (newest ${newest}):\n${changelog}\nnot:\n${expected}")
endif()

# Every line of the license, in order, indented by one blank; empty ones " .".
debian_copyright("${LICENSE}" tessaro "A Maintainer <a@example.org>" copyright)
file(STRINGS "${LICENSE}" license_lines)
list(GET license_lines 1 copyright_line)
string(REGEX REPLACE "^Copyright \\(c\\) " "" holders "${copyright_line}")
if(NOT copyright MATCHES "^Format: [^\n]+\nUpstream-Name: tessaro\nUpstream-Contact: A Maintainer <a@example.org>\n\n"
   OR NOT copyright MATCHES "\nFiles: \\*\nCopyright: ${holders}\nLicense: Expat\n Permission is hereby granted"
   OR NOT copyright MATCHES "\n \\.\n The above copyright notice"
   OR NOT copyright MATCHES "\n SOFTWARE\\.\n$")
  message(FATAL_ERROR "the copyright file of ${LICENSE} is not in Debian's format:\n${copyright}")
endif()
