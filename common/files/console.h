// The console of every program of the kit: messages end in a bare line feed
// on every system, so that what a program prints is the same bytes on Linux
// and on Windows, where a text-mode standard output would turn each line
// feed into a carriage return and a line feed. A Windows console shows a
// bare line feed as the end of a line all the same.
#pragma once

#include <cstdio>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace kit {

// Puts standard output into binary mode; called first thing in main, before
// anything is printed.
inline void use_binary_stdout() {
#ifdef _WIN32
    _setmode(_fileno(stdout), _O_BINARY);
#endif
}

} // namespace kit
