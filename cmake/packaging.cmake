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
# The maintainer of the .deb; a release may name a real address.
set(KIT_PACKAGE_CONTACT "The Taito F2 kit authors <maintainers@taito-f2-kit.invalid>"
  CACHE STRING "Maintainer of the packages: a name and an address in angle brackets")
set(CPACK_PACKAGE_CONTACT "${KIT_PACKAGE_CONTACT}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "command-line tools that turn PC art into Taito F2 ROM data")
# The last paragraph names every program that the package holds, in lines
# of at most 72 characters as Debian's descriptions want them.
set(kit_program_names "Programs:")
set(kit_line "Programs:")
foreach(program IN LISTS KIT_PROGRAMS)
  string(LENGTH "${kit_line} ${program}," kit_length)
  if(kit_length GREATER 72)
    string(APPEND kit_program_names "\n${program}")
    set(kit_line "${program}")
  else()
    string(APPEND kit_program_names " ${program}")
    string(APPEND kit_line " ${program}")
  endif()
  string(APPEND kit_program_names ",")
  string(APPEND kit_line ",")
endforeach()
string(REGEX REPLACE ",$" "." kit_program_names "${kit_program_names}")
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "Tools for Taito F2 arcade development, made to run from a Makefile. They"
  "lay PCX and PNG art, paletted or truecolour, into the board's graphics"
  "ROM data: 8x8 tiles, 16x16 sprites and a 2-bit font, either way up, with"
  "their palettes in the board's palette formats; they turn pictures and"
  "Tiled maps into backgrounds (unique tiles with mirrors merged, colour"
  "banks and layer maps) and sheets of animation frames, from a grid or"
  "Aseprite's JSON, into sprites and the sprite entries of each frame,"
  "split a ROM image into its odd and even chip files and weave them back,"
  "turn Gridwright tile maps into tile words, draw ROM data, layer maps and"
  "sprite objects back into pictures and build a game's whole ROM set from"
  "one manifest. Each checks everything it can before it writes a file and"
  "says in one line what went wrong."
  "."
  "${kit_program_names}")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_RESOURCE_FILE_README ${PROJECT_SOURCE_DIR}/README.md)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_CHECKSUM SHA256)
# Packages and CPack's staging folders stay in the build folder.
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/packages)

if(WIN32)
  set(CPACK_GENERATOR ZIP)
else()
  set(CPACK_GENERATOR TGZ DEB)
endif()

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The package's library dependencies are found by dpkg-shlibdeps (Debian
# package dpkg-dev) when it is there.
find_program(KIT_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(KIT_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
endif()

# The .deb is labelled with the architecture its programs run on: this
# machine's for a native build, the target's for a cross build.
function(kit_debian_architecture result)
  if(NOT CMAKE_CROSSCOMPILING)
    find_program(KIT_DPKG dpkg)
    if(KIT_DPKG)
      execute_process(COMMAND ${KIT_DPKG} --print-architecture
        OUTPUT_VARIABLE architecture OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE status)
      if(status EQUAL 0)
        set(${result} ${architecture} PARENT_SCOPE)
        return()
      endif()
    endif()
  endif()
  # Debian's names of the processors; s390x, riscv64 and others are the same.
  string(TOLOWER "${CMAKE_SYSTEM_PROCESSOR}" architecture)
  if(architecture MATCHES "^(x86_64|amd64)$")
    set(architecture amd64)
  elseif(architecture MATCHES "^i[3-6]86$")
    set(architecture i386)
  elseif(architecture MATCHES "^(aarch64|arm64)$")
    set(architecture arm64)
  elseif(architecture MATCHES "^armv7")
    set(architecture armhf)
  elseif(architecture STREQUAL "ppc64le")
    set(architecture ppc64el)
  endif()
  set(${result} ${architecture} PARENT_SCOPE)
endfunction()
kit_debian_architecture(CPACK_DEBIAN_PACKAGE_ARCHITECTURE)

# The .deb's Debian files (packaging/debian-layout.cmake), added once CPack
# has staged the install.
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/packaging/debian-layout.cmake)
set(CPACK_KIT_SOURCE_DIR ${PROJECT_SOURCE_DIR})
set(CPACK_KIT_STRIP ${CMAKE_STRIP})

# A source package holds the sources only, not the build folders or outputs.
set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_IGNORE_FILES "/\\\\.git/" "/build/" "/demo-out/" "/examples/out/[^.]")

include(CPack)
