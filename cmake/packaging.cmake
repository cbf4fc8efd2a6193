# Installs the reference pages and the documents beside the programs, and
# describes the release packages: a .tar.gz and a .deb on Linux, a .zip for
# Windows. `cpack` in a build folder makes them from the install rules.

# README and LICENSE lie at the top of a Windows archive, where a user looks
# first, and in the package's documentation folder elsewhere.
if(WIN32)
  set(KIT_DOC_DIR .)
else()
  set(KIT_DOC_DIR share/doc/taito-f2-kit)
endif()

install(FILES ${PROJECT_SOURCE_DIR}/man/taito-f2-kit.7 DESTINATION ${CMAKE_INSTALL_MANDIR}/man7)
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${KIT_DOC_DIR})

set(CPACK_PACKAGE_NAME taito-f2-kit)
set(CPACK_PACKAGE_VENDOR "The Taito F2 kit authors")
set(CPACK_PACKAGE_CONTACT "The Taito F2 kit authors")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Command-line tools that turn PC art into Taito F2 ROM data")
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "Five converters for Taito F2 arcade development: PCX images into 8x8 tiles,"
  "16x16 sprites and a 2-bit font with their palettes, a ROM image into its"
  "odd and even chip files, and Gridwright tile maps into tile-word arrays.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_RESOURCE_FILE_README ${PROJECT_SOURCE_DIR}/README.md)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_CHECKSUM SHA256)

if(WIN32)
  set(CPACK_GENERATOR ZIP)
else()
  set(CPACK_GENERATOR TGZ DEB)
endif()

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
# The package's library dependencies are found by dpkg-shlibdeps (Debian
# package dpkg-dev) when it is there.
find_program(KIT_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(KIT_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
endif()

# A source package holds the sources only, not the build folders or outputs.
set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_IGNORE_FILES "/\\\\.git/" "/build/" "/demo-out/" "/examples/out/[^.]")

include(CPack)
