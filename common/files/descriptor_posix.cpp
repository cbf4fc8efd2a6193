/*
 * Stores the new number, then closes the old one if held.
 */
#include "descriptor.h"

#include <unistd.h>

namespace kit {

bool Descriptor::reset(int number) {
    const int old = std::exchange(number_, number);
    return old < 0 || close(old) == 0;
}

} // namespace kit
