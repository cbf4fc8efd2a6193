/*
 * Sets the C runtime's descriptors under stdout and stderr, and ends the process through _Exit.
 */
#include "console_mode.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <io.h>

namespace kit {

void set_binary_stdout() {
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
}

void end_now(int status) {
    std::_Exit(status);
}

} // namespace kit
