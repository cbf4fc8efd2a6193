// Replacing a file's whole content safely: the new content is complete on
// disk before it takes the old one's place.
#pragma once

#include <cstdint>
#include <span>

namespace kit {

enum class WriteOutcome {
    ok,
    cannot_create, // the file could not be created
    cannot_write,  // a write, the flush to the disk or the rename failed
};

// Writes `bytes` as the whole new content of the named file.
//
// A regular file is replaced only once the new content is wholly on the
// disk: it is written to a temporary file beside the target (created
// exclusively, never through a link, readable by its owner alone until it is
// complete), flushed to the disk, and renamed over the target, whose folder
// is flushed then; a failure leaves the old file as it was, and so does
// SIGINT, SIGTERM or SIGHUP, which remove the temporary file. The
// replacement keeps the old file's permission bits, and its owner and group
// where the process may give them, but never its set-user-ID and
// set-group-ID bits, and its extended attributes and ACLs where the file
// system has them. A file without any write permission bit, or one that
// does not open for writing, is not replaced (cannot_create).
//
// Links are followed by the kernel, which refuses those it does not follow
// (a link in a sticky folder that others may write, under Linux's
// protected_symlinks): the file they lead to is replaced and the links stay;
// a link to a file not there yet creates that file. A file with more than
// one hard link is written in place, so that every name sees the new
// content, once the content is known to fit under the process's file size
// limit (else cannot_write, nothing touched). A descriptor alias (/dev/stdout, /dev/stderr,
// /dev/fd/N, /proc/self/fd/N) is written through the descriptor the program has open, from where it
// stands, after whatever the program printed; a device or a pipe is opened and written directly, a
// FIFO without waiting for a reader (cannot_create when there is none). A folder is not written
// (cannot_create).
//
// The name is resolved once: when the run listed it (find_same_files,
// lock_for_update), the folder held then is the one written in. The write
// is a set of one (see output_set.h); a run with several outputs writes
// them as one OutputSet instead.
WriteOutcome write_file(const char* name, std::span<const std::uint8_t> bytes);

// Whether a name could ever be written: false for an empty name, a folder,
// a name inside something that is no folder or inside a folder that does
// not exist, and a name whose lookup fails (a loop of links, a folder that
// may not be searched). Nothing is written; a run asks this of every output
// before it writes the first.
bool can_ever_be_written(const char* name);

} // namespace kit
