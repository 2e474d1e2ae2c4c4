# What an install puts where, and the packages made of it ("cpack" in a build
# directory): a Debian package and a .tar.gz on Unix, a .zip on Windows.

set(TESSARO_PACKAGE_CONTACT "Tessaro developers <tessaro@example.org>"
    CACHE STRING "Maintainer of the packages, a name and a mail address: the .deb's Maintainer and its changelog's signer")

if(WIN32)
  # One flat folder, as Windows users unpack and keep a tool.
  install(TARGETS tessaro RUNTIME DESTINATION .)
  install(FILES README.md DESTINATION .)
  install(FILES LICENSE DESTINATION . RENAME LICENSE.txt)
else()
  include(GNUInstallDirs)
  install(TARGETS tessaro RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES README.md LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR})

  # The manual page goes in gzipped, as man finds it and Debian requires it.
  # Debian's copyright file and changelog, made from LICENSE and
  # CHANGELOG.md, go into the .deb alone: elsewhere they only repeat those.
  find_program(TESSARO_GZIP gzip)
  if(TESSARO_GZIP)
    set(docs ${PROJECT_BINARY_DIR}/package_docs)
    set(made ${docs}/tessaro.1.gz ${docs}/copyright ${docs}/changelog.gz)
    add_custom_command(
      OUTPUT ${made}
      COMMAND
        ${CMAKE_COMMAND} -D GZIP=${TESSARO_GZIP} -D SOURCE_DIR=${PROJECT_SOURCE_DIR} -D OUTPUT_DIR=${docs}
        -D PACKAGE=${PROJECT_NAME} -D VERSION=${PROJECT_VERSION} -D MAINTAINER=${TESSARO_PACKAGE_CONTACT}
        -P ${PROJECT_SOURCE_DIR}/cmake/package_docs.cmake
      DEPENDS man/tessaro.1 LICENSE CHANGELOG.md cmake/package_docs.cmake cmake/debian_formats.cmake
      WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
      COMMENT "Making the gzipped manual page, the Debian copyright file and changelog"
      VERBATIM)
    add_custom_target(tessaro_package_docs ALL DEPENDS ${made})
    install(FILES ${docs}/tessaro.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
    install(FILES ${docs}/copyright ${docs}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR}
            COMPONENT debian EXCLUDE_FROM_ALL)
  else()
    message(STATUS "gzip not found: the manual page is installed uncompressed, "
                   "and the .deb has no Debian copyright file or changelog")
    install(FILES man/tessaro.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  endif()
endif()

set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_PACKAGE_VENDOR "Tessaro developers")
set(CPACK_PACKAGE_CONTACT ${TESSARO_PACKAGE_CONTACT})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Bundles an LDraw model and its sub-files into one multi-part document")
# Debian shows the description as it stands: lines that fit its width.
set(CPACK_PACKAGE_DESCRIPTION [[Tessaro reads an LDraw model, follows every sub-file reference breadth-first
and writes one multi-part document (MPD) holding every file it found, byte
for byte.]])
set(CPACK_RESOURCE_FILE_README ${PROJECT_SOURCE_DIR}/README.md)
set(CPACK_STRIP_FILES ON)

if(WIN32)
  string(TOLOWER "${CMAKE_SYSTEM_PROCESSOR}" processor)
  if(processor STREQUAL "amd64")
    set(processor x86_64)
  endif()
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME ${PROJECT_NAME}-${PROJECT_VERSION}-windows-${processor})
else()
  set(CPACK_GENERATOR DEB TGZ)
endif()

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# One package of every component, so the Debian-only documents come along.
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
# The exact library versions come from the binary where the Debian tool that
# reads them is installed (dpkg-dev); without it, the libraries by name.
find_program(TESSARO_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(TESSARO_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libstdc++6, libgcc-s1")
endif()

include(CPack)
