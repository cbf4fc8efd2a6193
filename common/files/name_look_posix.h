// What the file layer learns of a name on its way to a descriptor alias, on
// the Unix systems.
#pragma once

#include <sys/stat.h>

namespace kit {

// `looked` is true when the name, exactly as typed, was looked at with
// lstat: `error` is then 0 and `status` what stat tells of it (the name is
// no link), or the errno of the failed lstat, in which case stat fails as
// well.
struct NameLook {
    int alias = -1;
    bool looked = false;
    int error = 0;
    struct stat status {};
};

NameLook look_at_name(const char* name);

} // namespace kit
