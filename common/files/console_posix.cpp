/*
 * Ends the process through _exit; standard output needs no mode change.
 */
#include "console_mode.h"

#include <unistd.h>

namespace kit {

void set_binary_stdout() {}

void end_now(int status) {
    _exit(status);
}

} // namespace kit
