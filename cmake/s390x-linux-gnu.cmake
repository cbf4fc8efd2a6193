# Cross build for s390x, a big-endian machine, with Debian's cross compiler
# (g++-s390x-linux-gnu). Programs and tests run under qemu's user-mode
# emulator (qemu-user), which finds the target's C and C++ libraries under
# /usr/s390x-linux-gnu. The third-party libraries (libspng, zlib) are linked
# statically from build/deps/s390x-linux-gnu (.ci/deps/install.sh s390x), so
# that a program loads no library from outside that folder: Debian's s390x
# packages of them would bring a second s390x C library of another version.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR s390x)

set(CMAKE_C_COMPILER s390x-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER s390x-linux-gnu-g++)

set(CMAKE_FIND_ROOT_PATH /usr/s390x-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_CROSSCOMPILING_EMULATOR qemu-s390x -L /usr/s390x-linux-gnu)
