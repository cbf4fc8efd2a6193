# Cross build for 64-bit Windows with Debian's MinGW-w64 compiler, the
# variant with POSIX threads (g++-mingw-w64-x86-64-posix), which GoogleTest
# needs. Everything is linked statically, so a program is one .exe file that
# needs no DLL beside it: libspng built from Debian's source package into
# build/deps/x86_64-w64-mingw32 (.ci/deps/install.sh windows) and zlib from
# Debian's libz-mingw-w64-dev too. Programs and tests run under wine
# (wine64) through wine-run.sh, with a wine prefix of the build's own.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT -static)

set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/wine-run.sh ${CMAKE_BINARY_DIR}/wine-prefix)
