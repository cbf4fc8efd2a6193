# Run by CPack (CPACK_PRE_BUILD_SCRIPTS) once it has installed a package's
# files into its staging folder, before it packs them. For the .deb only, it
# lays the files out as Debian expects of a package: man pages compressed,
# a changelog and a copyright file in the documentation folder (which then
# holds the licence, so LICENSE goes), the notes for lintian, and programs
# without the compiler's comment and note sections. The .tar.gz keeps the
# layout of `cmake --install`.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()

set(root "${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
set(doc "${root}/share/doc/${CPACK_PACKAGE_NAME}")
set(packaging "${CPACK_KIT_SOURCE_DIR}/packaging")

# Runs a command and stops the packing when it fails.
function(run_or_fail)
  execute_process(COMMAND ${ARGV} RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "Failed (${status}): ${ARGV}")
  endif()
endfunction()

# A file of the package: readable by all, writable by root only.
function(set_file_mode file)
  file(CHMOD "${file}" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
endfunction()

# Compresses as Debian does: the most, with no name or time stamp inside, so
# that the same input gives the same bytes.
file(GLOB_RECURSE pages "${root}/share/man/*")
list(FILTER pages EXCLUDE REGEX "\\.gz$")
foreach(page IN LISTS pages)
  run_or_fail(gzip -9nf "${page}")
endforeach()

run_or_fail(gzip -9nc "${packaging}/changelog" OUTPUT_FILE "${doc}/changelog.gz")
set_file_mode("${doc}/changelog.gz")

# The copyright file gives the kit's own licence in Debian's format, with the
# text of LICENSE: its "Copyright (c)" line and the permission that follows.
file(STRINGS "${CPACK_KIT_SOURCE_DIR}/LICENSE" licence)
set(KIT_COPYRIGHT "")
set(KIT_LICENCE_TEXT "")
set(in_permission FALSE)
foreach(line IN LISTS licence)
  if(line MATCHES "^Copyright \\(c\\) (.+)$")
    set(KIT_COPYRIGHT "${CMAKE_MATCH_1}")
  elseif(line MATCHES "^Permission ")
    set(in_permission TRUE)
  endif()
  if(in_permission)
    if(line STREQUAL "")
      set(line ".")
    endif()
    string(APPEND KIT_LICENCE_TEXT " ${line}\n")
  endif()
endforeach()
if(KIT_COPYRIGHT STREQUAL "" OR KIT_LICENCE_TEXT STREQUAL "")
  message(FATAL_ERROR "LICENSE has no \"Copyright (c)\" line or no permission text")
endif()
string(REGEX REPLACE "\n$" "" KIT_LICENCE_TEXT "${KIT_LICENCE_TEXT}")
configure_file("${packaging}/copyright.in" "${doc}/copyright" @ONLY)
set_file_mode("${doc}/copyright")
file(REMOVE "${doc}/LICENSE")

set(overrides "${root}/share/lintian/overrides")
file(MAKE_DIRECTORY "${overrides}")
configure_file("${packaging}/lintian-overrides" "${overrides}/${CPACK_PACKAGE_NAME}" COPYONLY)
set_file_mode("${overrides}/${CPACK_PACKAGE_NAME}")

# CPack has stripped the programs already (CPACK_STRIP_FILES); Debian's tools
# also drop these two sections, which say only which compiler built them.
if(CPACK_KIT_STRIP)
  file(GLOB programs "${root}/bin/*")
  foreach(program IN LISTS programs)
    run_or_fail("${CPACK_KIT_STRIP}" --remove-section=.comment --remove-section=.note "${program}")
  endforeach()
endif()
