// A name resolved once into what every step of a run works on, on the Unix
// systems: the folder that holds the file, opened and held, the file's name
// in that folder, and what was found there. The same-file check, the lock,
// the preload and the write all start from this value, so that a folder or
// a link swapped between those steps changes nothing: each step reaches the
// file through the held folder, never through the name's path again.
#pragma once

#include "descriptor.h"

#include <string>
#include <sys/stat.h>

namespace kit {

struct ResolvedName {
    enum class Kind {
        empty,       // an empty name
        alias,       // a descriptor the program has open (/dev/stdout, /proc/self/fd/3)
        unreachable, // the lookup failed: no such folder, a loop of links, a search refused
        missing,     // nothing there yet, in a folder that exists
        folder,      // a folder
        regular,     // a regular file
        other,       // a device, a FIFO or a socket
    };
    Kind kind = Kind::empty;
    int alias = -1;   // the descriptor of an alias
    int error = 0;    // the errno of an unreachable name's lookup
    int folder = -1;  // the held folder of a missing, regular or other file
    std::string last; // the file's name in that folder
    // What fstatat found of the file (a regular, folder or other one), what
    // fstat found of the alias's descriptor, or of the folder of a missing
    // file.
    struct stat status {};
};

// The name as this run resolved it: the value kept for it when the run's
// files were listed (see remember_run_name), with what its folder holds now
// looked at again through the held folder; else a new resolution, whose
// folder `holder` keeps open (the run's held folder of that text, where it
// has one).
ResolvedName resolve_name(const char* name, Descriptor& holder);

// Resolves a name and keeps the value in the run's files (see run_files.h),
// so that every later step on that name starts from it; nothing when there
// is no run, or the name is kept already.
void remember_run_name(const char* name);

// The held folder named by a name's folder part, as a new descriptor: the
// run's own for that text, opened and kept the first time.
int open_held_folder(const std::string& text);

} // namespace kit
