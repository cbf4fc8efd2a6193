# The kit's programs, each in a folder of its own name, and the one function
# that adds one: its executable, its link options, its install and its man
# page.
set(KIT_ALL_PROGRAMS chipark blitark runark twinark fieldark viewark weavark packark scenark objark showark)

# KIT_PROGRAMS: the programs this build makes, installs and tests, "all" by
# default (so that a program added later joins a build folder made before
# it); -DKIT_PROGRAMS="chipark;viewark" builds those two and the tests that
# need no other. The list is kept in the order of KIT_ALL_PROGRAMS.
set(KIT_PROGRAMS all CACHE STRING
    "The programs to build, a list separated by semicolons, or all (the default)")
if(KIT_PROGRAMS STREQUAL "all")
  set(kit_named ${KIT_ALL_PROGRAMS})
else()
  set(kit_named ${KIT_PROGRAMS})
endif()
string(REPLACE ";" " " kit_known "${KIT_ALL_PROGRAMS}")
if(NOT kit_named)
  message(FATAL_ERROR "KIT_PROGRAMS names no program; the programs are ${kit_known}")
endif()
foreach(program IN LISTS kit_named)
  if(NOT program IN_LIST KIT_ALL_PROGRAMS)
    message(FATAL_ERROR "KIT_PROGRAMS: no program \"${program}\"; the programs are ${kit_known} "
                        "(several separated by semicolons: -DKIT_PROGRAMS=\"chipark;viewark\")")
  endif()
endforeach()
set(kit_ordered)
foreach(program IN LISTS KIT_ALL_PROGRAMS)
  if(program IN_LIST kit_named)
    list(APPEND kit_ordered ${program})
  endif()
endforeach()
set(KIT_PROGRAMS ${kit_ordered})
unset(kit_ordered)
unset(kit_named)
unset(kit_known)

# kit_add_program(NAME SOURCES ... LIBRARIES ...): the program NAME, installed
# to bin/ with its man page man/NAME.1.
function(kit_add_program name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;LIBRARIES")
  add_executable(${name} ${arg_SOURCES})
  target_link_libraries(${name} PRIVATE ${arg_LIBRARIES} kit_warnings)
  target_compile_definitions(${name} PRIVATE "KIT_VERSION=\"${PROJECT_VERSION}\"")
  if(KIT_STATIC)
    # Unused code is dropped, so that the kernel maps fewer pages at start.
    target_link_options(${name} PRIVATE -static -Wl,--gc-sections)
  endif()
  if(TARGET kit_utf8_manifest)
    target_link_libraries(${name} PRIVATE kit_utf8_manifest)
  endif()
  install(TARGETS ${name} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${PROJECT_SOURCE_DIR}/man/${name}.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endfunction()
