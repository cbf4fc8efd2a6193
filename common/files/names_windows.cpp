#include "names.h"

namespace kit {

// Windows has no names for a process's own descriptors.
int descriptor_alias(const char*) {
    return -1;
}

} // namespace kit
