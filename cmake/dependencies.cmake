# The kit's third-party libraries, as imported targets for
# target_link_libraries:
#
#   kit::spng          PNG decoding and encoding, <spng.h> (libspng, with zlib)
#   kit::tomlplusplus  TOML files, <toml++/toml.h> or <toml++/toml.hpp>
#                      (toml++, used header-only)
#   kit::zlib          zlib's inflate, <zlib.h> (the zlib libspng links)
#   kit::pugixml       XML files, <pugixml.hpp> (pugixml)
#   kit::nlohmann_json JSON files, <nlohmann/json.hpp> (header-only)
#
# pugixml and nlohmann-json come from Debian's libpugixml-dev and
# nlohmann-json3-dev. A statically linked native build links Debian's
# libpugixml.a; the cross builds link the one .ci/deps/static-libs.sh builds
# into KIT_DEPS_ROOT.
#
# Every one comes from Debian's packages (libspng-dev, zlib1g-dev,
# libtomlplusplus-dev, libpugixml-dev, nlohmann-json3-dev); `.ci/deps/install.sh BUILD` installs
# what a build needs. A missing one stops the configuration with a message
# that names it.
#
# A build that links dynamically (the native test and sanitizer builds)
# links Debian's shared libspng. A build that links statically, the release
# programs (KIT_STATIC) and the cross builds, needs a static libspng, which
# Debian does not ship: .ci/deps/static-libs.sh builds one from Debian's
# source package into build/deps/TARGET, KIT_DEPS_ROOT, with zlib beside it
# where Debian has no static zlib for the target (s390x, i686). Linking the
# cross builds' libraries statically also keeps their programs and tests
# independent of any foreign-architecture library on the machine that runs
# them under qemu or wine.
#
# toml++ and nlohmann-json are headers only, the same for every machine: the ones in
# /usr/include serve the cross builds too.
include_guard(GLOBAL)

if(CMAKE_CROSSCOMPILING OR KIT_STATIC)
  set(kit_deps_static ON)
else()
  set(kit_deps_static OFF)
endif()

# Where .ci/deps/static-libs.sh puts a target's static libraries: "native"
# for this machine's own compiler, the compiler's target name otherwise
# (s390x-linux-gnu, i686-linux-gnu, x86_64-w64-mingw32).
if(CMAKE_CROSSCOMPILING)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -dumpmachine OUTPUT_VARIABLE kit_deps_target
                  OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
else()
  set(kit_deps_target native)
endif()
# The install script's name for this build, for the messages.
set(kit_deps_build native)
if(kit_deps_target MATCHES "mingw")
  set(kit_deps_build windows)
elseif(kit_deps_target MATCHES "^(s390x|i686)")
  set(kit_deps_build ${CMAKE_MATCH_1})
endif()
get_filename_component(kit_deps_default ${CMAKE_CURRENT_LIST_DIR}/../build/deps/${kit_deps_target} ABSOLUTE)
set(KIT_DEPS_ROOT ${kit_deps_default} CACHE PATH
    "Folder with the static libspng (lib/, include/) of a statically linked build")

# Stops the configuration: what is missing and how to get it.
function(kit_dependency_missing what remedy)
  message(FATAL_ERROR "${what} not found. ${remedy}")
endfunction()

# The folder to give the compiler for headers found in ${dir}/${entry}: the
# folder itself when the compiler searches it already, else a folder of the
# build that holds a link to ${entry} alone. A cross compiler must never see
# the whole of /usr/include, which holds this machine's C library headers.
function(kit_header_folder out dir entry)
  if(dir IN_LIST CMAKE_CXX_IMPLICIT_INCLUDE_DIRECTORIES)
    set(${out} ${dir} PARENT_SCOPE)
    return()
  endif()
  set(linked ${CMAKE_BINARY_DIR}/kit-deps/include)
  file(MAKE_DIRECTORY ${linked})
  file(CREATE_LINK ${dir}/${entry} ${linked}/${entry} SYMBOLIC COPY_ON_ERROR)
  set(${out} ${linked} PARENT_SCOPE)
endfunction()

# kit::tomlplusplus: header-only, so that no build needs a compiled toml++
# of its target (Debian's libtomlplusplus3 is native only). Debian's 3.3
# names its header toml++/toml.h; later toml++ also toml++/toml.hpp, which a
# build-made header forwards where the installed one lacks it.
find_path(KIT_TOMLPLUSPLUS_INCLUDE_DIR toml++/toml.h PATHS /usr/include /usr/local/include NO_CMAKE_FIND_ROOT_PATH
          DOC "Folder that holds toml++/toml.h")
if(NOT KIT_TOMLPLUSPLUS_INCLUDE_DIR)
  kit_dependency_missing("toml++ (toml++/toml.h)"
                         "Install Debian's libtomlplusplus-dev (.ci/deps/install.sh ${kit_deps_build}).")
endif()
kit_header_folder(kit_toml_include ${KIT_TOMLPLUSPLUS_INCLUDE_DIR} toml++)
if(NOT EXISTS ${KIT_TOMLPLUSPLUS_INCLUDE_DIR}/toml++/toml.hpp)
  file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/kit-deps/forward/toml++/toml.hpp
       CONTENT "#pragma once\n#include <toml++/toml.h>\n")
  list(PREPEND kit_toml_include ${CMAKE_BINARY_DIR}/kit-deps/forward)
endif()
add_library(kit::tomlplusplus INTERFACE IMPORTED GLOBAL)
set_target_properties(kit::tomlplusplus PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES "${kit_toml_include}"
  INTERFACE_COMPILE_DEFINITIONS TOML_HEADER_ONLY=1)

# kit::spng
add_library(kit::spng INTERFACE IMPORTED GLOBAL)
if(kit_deps_static)
  set(kit_static_remedy "Build it with .ci/deps/install.sh ${kit_deps_build}, or set KIT_DEPS_ROOT.")
  find_path(KIT_SPNG_STATIC_INCLUDE_DIR spng.h PATHS ${KIT_DEPS_ROOT}/include
            NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH DOC "Folder that holds spng.h of the static libspng")
  find_library(KIT_SPNG_STATIC_LIBRARY NAMES libspng_static.a PATHS ${KIT_DEPS_ROOT}/lib
               NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH DOC "The static libspng")
  if(NOT KIT_SPNG_STATIC_INCLUDE_DIR OR NOT KIT_SPNG_STATIC_LIBRARY)
    kit_dependency_missing("Static libspng (in ${KIT_DEPS_ROOT})" "${kit_static_remedy}")
  endif()
  # zlib: the one built beside libspng, else Debian's libz.a of the target
  # (zlib1g-dev natively, libz-mingw-w64-dev for Windows).
  find_library(KIT_ZLIB_STATIC_LIBRARY NAMES libz.a PATHS ${KIT_DEPS_ROOT}/lib
               NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH DOC "The static zlib")
  if(NOT KIT_ZLIB_STATIC_LIBRARY)
    find_library(KIT_ZLIB_STATIC_LIBRARY NAMES libz.a DOC "The static zlib")
  endif()
  if(NOT KIT_ZLIB_STATIC_LIBRARY)
    if(kit_deps_build STREQUAL "windows")
      kit_dependency_missing("Static zlib (libz.a)" "Install Debian's libz-mingw-w64-dev (.ci/deps/install.sh windows).")
    elseif(kit_deps_build STREQUAL "native")
      kit_dependency_missing("Static zlib (libz.a)" "Install Debian's zlib1g-dev (.ci/deps/install.sh native).")
    else()
      kit_dependency_missing("Static zlib (in ${KIT_DEPS_ROOT})" "${kit_static_remedy}")
    endif()
  endif()
  set(kit_spng_libraries ${KIT_SPNG_STATIC_LIBRARY} ${KIT_ZLIB_STATIC_LIBRARY})
  if(NOT WIN32)
    list(APPEND kit_spng_libraries m)
  endif()
  # SPNG_STATIC: on Windows, spng.h declares the functions as imported from
  # a DLL without it.
  set_target_properties(kit::spng PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES ${KIT_SPNG_STATIC_INCLUDE_DIR}
    INTERFACE_COMPILE_DEFINITIONS SPNG_STATIC
    INTERFACE_LINK_LIBRARIES "${kit_spng_libraries}")
else()
  find_path(KIT_SPNG_INCLUDE_DIR spng.h DOC "Folder that holds spng.h")
  find_library(KIT_SPNG_LIBRARY NAMES spng DOC "The shared libspng")
  if(NOT KIT_SPNG_INCLUDE_DIR OR NOT KIT_SPNG_LIBRARY)
    kit_dependency_missing("libspng (spng.h, libspng.so)" "Install Debian's libspng-dev (.ci/deps/install.sh native).")
  endif()
  set_target_properties(kit::spng PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES ${KIT_SPNG_INCLUDE_DIR}
    INTERFACE_LINK_LIBRARIES ${KIT_SPNG_LIBRARY})
endif()

# kit::zlib: the zlib of kit::spng, named for the code that inflates data
# itself.
add_library(kit::zlib INTERFACE IMPORTED GLOBAL)
if(kit_deps_static)
  set_target_properties(kit::zlib PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES ${KIT_SPNG_STATIC_INCLUDE_DIR}
    INTERFACE_LINK_LIBRARIES ${KIT_ZLIB_STATIC_LIBRARY})
else()
  find_path(KIT_ZLIB_INCLUDE_DIR zlib.h DOC "Folder that holds zlib.h")
  find_library(KIT_ZLIB_LIBRARY NAMES z DOC "The shared zlib")
  if(NOT KIT_ZLIB_INCLUDE_DIR OR NOT KIT_ZLIB_LIBRARY)
    kit_dependency_missing("zlib (zlib.h, libz.so)" "Install Debian's zlib1g-dev (.ci/deps/install.sh native).")
  endif()
  set_target_properties(kit::zlib PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES ${KIT_ZLIB_INCLUDE_DIR}
    INTERFACE_LINK_LIBRARIES ${KIT_ZLIB_LIBRARY})
endif()

# kit::nlohmann_json: header-only, the same for every machine.
find_path(KIT_NLOHMANN_JSON_INCLUDE_DIR nlohmann/json.hpp PATHS /usr/include /usr/local/include
          NO_CMAKE_FIND_ROOT_PATH DOC "Folder that holds nlohmann/json.hpp")
if(NOT KIT_NLOHMANN_JSON_INCLUDE_DIR)
  kit_dependency_missing("nlohmann-json (nlohmann/json.hpp)"
                         "Install Debian's nlohmann-json3-dev (.ci/deps/install.sh ${kit_deps_build}).")
endif()
kit_header_folder(kit_json_include ${KIT_NLOHMANN_JSON_INCLUDE_DIR} nlohmann)
add_library(kit::nlohmann_json INTERFACE IMPORTED GLOBAL)
set_target_properties(kit::nlohmann_json PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${kit_json_include})

# kit::pugixml: the static library of KIT_DEPS_ROOT for a cross build,
# Debian's libpugixml.a for a static native build, its shared one otherwise.
add_library(kit::pugixml INTERFACE IMPORTED GLOBAL)
if(CMAKE_CROSSCOMPILING)
  find_path(KIT_PUGIXML_STATIC_INCLUDE_DIR pugixml.hpp PATHS ${KIT_DEPS_ROOT}/include
            NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH DOC "Folder that holds pugixml.hpp of the static pugixml")
  find_library(KIT_PUGIXML_STATIC_LIBRARY NAMES libpugixml.a PATHS ${KIT_DEPS_ROOT}/lib
               NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH DOC "The static pugixml")
  if(NOT KIT_PUGIXML_STATIC_INCLUDE_DIR OR NOT KIT_PUGIXML_STATIC_LIBRARY)
    kit_dependency_missing("Static pugixml (in ${KIT_DEPS_ROOT})"
                           "Build it with .ci/deps/install.sh ${kit_deps_build}, or set KIT_DEPS_ROOT.")
  endif()
  set(kit_pugixml_include ${KIT_PUGIXML_STATIC_INCLUDE_DIR})
  set(kit_pugixml_library ${KIT_PUGIXML_STATIC_LIBRARY})
else()
  find_path(KIT_PUGIXML_INCLUDE_DIR pugixml.hpp DOC "Folder that holds pugixml.hpp")
  if(kit_deps_static)
    find_library(KIT_PUGIXML_LIBRARY NAMES libpugixml.a DOC "The static pugixml")
  else()
    find_library(KIT_PUGIXML_LIBRARY NAMES pugixml DOC "The shared pugixml")
  endif()
  if(NOT KIT_PUGIXML_INCLUDE_DIR OR NOT KIT_PUGIXML_LIBRARY)
    kit_dependency_missing("pugixml (pugixml.hpp, libpugixml)" "Install Debian's libpugixml-dev (.ci/deps/install.sh native).")
  endif()
  set(kit_pugixml_include ${KIT_PUGIXML_INCLUDE_DIR})
  set(kit_pugixml_library ${KIT_PUGIXML_LIBRARY})
endif()
set_target_properties(kit::pugixml PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES ${kit_pugixml_include}
  INTERFACE_LINK_LIBRARIES ${kit_pugixml_library})

unset(kit_deps_static)
unset(kit_deps_target)
unset(kit_deps_build)
unset(kit_deps_default)
unset(kit_static_remedy)
unset(kit_toml_include)
unset(kit_spng_libraries)
unset(kit_json_include)
unset(kit_pugixml_include)
unset(kit_pugixml_library)
