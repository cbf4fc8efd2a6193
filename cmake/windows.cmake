# What a Windows build adds to the programs, and to their tests under wine.
if(NOT WIN32)
  return()
endif()

# Each program carries an application manifest that makes UTF-8 its code
# page: the command line then reaches main() as UTF-8, the encoding that the
# kit's file functions take names in, so that a name such as "スプライト.rom"
# arrives whole instead of as question marks. kit_add_program links it.
enable_language(RC)
add_library(kit_utf8_manifest OBJECT ${CMAKE_CURRENT_LIST_DIR}/utf8-manifest.rc)
target_include_directories(kit_utf8_manifest PRIVATE ${CMAKE_CURRENT_LIST_DIR})

# Under an emulator (wine-run.sh), every build makes sure that the wine
# prefix exists and its server runs: making a prefix takes seconds, longer
# than CTest grants a test program to list its tests.
if(KIT_TESTS AND CMAKE_CROSSCOMPILING_EMULATOR)
  add_custom_target(kit_wine_prefix ALL COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR}
    COMMENT "Starting wine" VERBATIM)
endif()
