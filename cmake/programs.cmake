# The kit's programs, each in a folder of its own name, and the one function
# that adds one: its executable, its link options, its install and its man
# page.
set(KIT_PROGRAMS chipark blitark runark twinark fieldark viewark weavark packark)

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
