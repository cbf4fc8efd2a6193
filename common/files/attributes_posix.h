// What a replacement carries over from the file it replaces, on the Unix
// systems, and the limits a write must stay within.
#pragma once

#include <cstdint>
#include <sys/stat.h>

namespace kit {

// The old file's extended attributes, and so its POSIX ACLs, which Linux
// keeps as attributes, copied onto the replacement where the file system
// has them; an attribute the process may not set is left out.
void copy_extended_attributes(int from, int to);

// The replacement takes the old file's owner and group where the process may
// give them (else it stays the user's own file), and its permission bits but
// never its set-user-ID and set-group-ID bits: the new content is not the
// content they were granted for. A new file gets the mode the umask leaves.
bool give_owner_and_mode(int file, const struct stat* old);

// Whether a file of `size` bytes may be written under the process's limit on
// file sizes (RLIMIT_FSIZE).
bool fits_file_size_limit(std::uint64_t size);

// A write past that limit fails with EFBIG and is reported as any failed
// write, instead of ending the program by SIGXFSZ with a file half written.
void ignore_file_size_signal();

} // namespace kit
