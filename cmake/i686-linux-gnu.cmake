# Cross build for 32-bit x86 Linux with Debian's cross compiler
# (g++-i686-linux-gnu): 32-bit sizes and alignments on a little-endian
# machine. Everything is linked statically, so that a program needs no
# 32-bit C library on the machine that runs it. The programs and tests run
# natively when the kernel runs 32-bit programs, which is tried here once
# with a program of this compiler; otherwise under qemu's user-mode emulator
# (qemu-i386, from qemu-user).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(CMAKE_C_COMPILER i686-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER i686-linux-gnu-g++)

set(CMAKE_FIND_ROOT_PATH /usr/i686-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT -static)

# 64-bit file offsets, as a 32-bit Linux system builds its programs: without
# them the C library refuses to open a file of 2 GiB or more, so that a
# program could not even say that such an input is too large.
set(CMAKE_C_FLAGS_INIT -D_FILE_OFFSET_BITS=64)
set(CMAKE_CXX_FLAGS_INIT -D_FILE_OFFSET_BITS=64)

# CMake reads this file again for each of its compiler checks; the answer
# goes along with them instead of being tried again.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES KIT_I686_RUNS_NATIVELY)
if(NOT DEFINED KIT_I686_RUNS_NATIVELY)
  set(probe ${CMAKE_BINARY_DIR}/CMakeFiles/i686-probe)
  file(WRITE ${probe}.c "int main(void) { return 0; }\n")
  execute_process(COMMAND ${CMAKE_C_COMPILER} -static ${probe}.c -o ${probe}
                  RESULT_VARIABLE built OUTPUT_QUIET ERROR_QUIET)
  # Without a working compiler there is no answer yet; CMake's own check of
  # the compiler then says what is wrong.
  if(built EQUAL 0)
    execute_process(COMMAND ${probe} RESULT_VARIABLE ran OUTPUT_QUIET ERROR_QUIET)
    if(ran STREQUAL "0")
      set(KIT_I686_RUNS_NATIVELY ON CACHE BOOL "This machine runs 32-bit x86 programs itself")
    else()
      set(KIT_I686_RUNS_NATIVELY OFF CACHE BOOL "This machine runs 32-bit x86 programs itself")
    endif()
  endif()
  unset(probe)
  unset(built)
  unset(ran)
endif()
if(NOT KIT_I686_RUNS_NATIVELY)
  set(CMAKE_CROSSCOMPILING_EMULATOR qemu-i386)
endif()
