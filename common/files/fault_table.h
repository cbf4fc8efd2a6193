// The system calls the file layer makes, as a table a test build can make
// fail or interrupt: every call below is counted, in the order the run makes
// them, and with KIT_FAULT_AT=N the Nth fails (errno EIO; ENOSPC for a write,
// a flush or a reservation of room), or, with KIT_FAULT_SIGNAL=INT, TERM or
// HUP as well, has that signal delivered just before it, which then goes on
// (a signal that is held waits, as a real one would). KIT_FAULT_MARK names a
// file that is made when the Nth call comes, so that a test that walks N
// over a run's calls knows when it has passed the last. On Windows the
// signal is the console's Ctrl+C, as the kit's handler takes it.
//
// Only a test build has the table (KIT_FAULT_TABLE, set where the suite is
// built); in the release programs every entry is the system call itself and
// the environment is never read.
#pragma once

namespace kit {

enum class SystemCall {
    open,     // a file opened or created
    read,     // a read of an input
    write,    // a write of an output's bytes
    flush,    // the flush of a stream's bytes
    fsync,    // a file's or a folder's flush to the disk
    truncate, // a file cut to its new length
    reserve,  // room on the disk taken for a file written in place
    rename,   // a temporary file renamed over its target
    unlink,   // a temporary file removed
    chown,    // a replacement given the old file's owner
    chmod,    // a replacement given its mode
    lock,     // a lock asked for
};

#ifdef KIT_FAULT_TABLE
// Counts the call; true when the table makes it fail (errno is set then).
bool injected_failure(SystemCall call);
#else
constexpr bool injected_failure(SystemCall) {
    return false;
}
#endif

} // namespace kit
