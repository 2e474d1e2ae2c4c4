# Packages of what the install rules put in place: a Debian package and a
# plain archive ("cpack" in a build directory makes both).
set(CPACK_PACKAGE_NAME tessaro)
set(CPACK_PACKAGE_VENDOR "Tessaro developers")
set(CPACK_PACKAGE_CONTACT "Tessaro developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Bundles an LDraw model and its sub-files into one multi-part document")
set(CPACK_PACKAGE_DESCRIPTION
    "Tessaro reads an LDraw model, follows every sub-file reference breadth-first and writes one multi-part "
    "document (MPD) holding every file it found, byte for byte.")
set(CPACK_RESOURCE_FILE_README ${PROJECT_SOURCE_DIR}/README.md)
set(CPACK_GENERATOR DEB TGZ)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The exact library versions come from the binary where the Debian tool that
# reads them is installed (dpkg-dev); without it, the libraries by name.
find_program(TESSARO_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(TESSARO_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libstdc++6, libgcc-s1")
endif()

include(CPack)
