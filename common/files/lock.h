// Exclusive locks on the files a run updates, so that runs started at once
// on one ROM image (make -j) take their turns: each preloads the file only
// after the run before it has put its new content in place.
//
// A lock is taken on the folder that holds the file, not on the file: a
// file not there yet can be locked too, nothing is left behind, and the lock
// holds across the rename that puts the new content in place. On Linux and
// the other Unix systems it is flock() on a descriptor of the folder; a file
// with more than one hard link, which is written in place and may be reached
// through other folders, is locked itself as well. On Windows it is a named
// mutex of the session, named after the folder's volume and file index.
//
// A lock is waited for a bounded time while one holder keeps it, 10 seconds
// unless KIT_LOCK_WAIT gives another whole number of seconds: anyone who may
// open the folder may also lock it and so delay a run by that long, but no
// longer, and change nothing. The wait starts again each time the lock
// changes hands, so that a queue of runs on one ROM image (make -j) is
// waited through, however long, while a holder that never lets go is not.
// The holder is told on Linux by /proc/locks (elsewhere on Unix, where it
// cannot be told, the bound counts from the start), on Windows by a count of
// turns the holders keep beside the mutex.
//
// Limits: locks are between runs on one machine. A folder shared over the
// network (NFS, SMB) is locked only against runs on the same machine: the
// Linux clients keep locks on folders to themselves. On Windows runs in
// other logon sessions are not kept out. Other programs that write the file
// take no part.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace kit {

// The most files one run locks.
constexpr std::size_t most_locked_files = 4;

// A descriptor of a folder or a file on the Unix systems, a mutex's handle
// on Windows.
using LockHandle = std::intptr_t;

// The locks a run holds; they are let go by release_locks or when the object
// goes, and by the system when the program ends, however it ends.
struct FileLocks {
    std::array<LockHandle, 2 * most_locked_files> held{};
    std::size_t count = 0;

    FileLocks() = default;
    ~FileLocks();
    FileLocks(const FileLocks&) = delete;
    FileLocks& operator=(const FileLocks&) = delete;
};

struct LockOutcome {
    bool locked;
    const char* failed_name; // the name whose lock could not be taken, when not locked
    // KIT_LOCK_WAIT's text when it is no whole number of seconds from 0 to
    // 86400 (then nothing was locked and failed_name is null).
    const char* bad_wait = nullptr;
};

// Told once, with the name waited for, when a run has waited a second for
// its locks. The default is the messages layer's "Waiting for another run to
// finish with NAME." (see messages.h).
using LockWaitNotice = void (*)(const char* name);
void report_lock_wait(const char* name);

// The longest wait for one holder of a run's locks, in milliseconds:
// KIT_LOCK_WAIT seconds, 10 seconds when it is unset or empty; none when it
// holds anything but a whole number of seconds from 0 to 86400 in decimal
// digits.
std::optional<long> lock_wait_limit();

// Takes an exclusive lock for each named file, waiting while another run
// holds one of them, for lock_wait_limit() at most while one holder keeps it
// (then not locked, with the name waited for); refused at once, nothing
// locked, when KIT_LOCK_WAIT is no such number; the locks are taken in one fixed order, each once,
// so that runs that share files never wait for each other in a circle. A
// name that cannot be written to by replacing (an empty name, a device, a
// pipe, a descriptor alias such as /dev/stdout, a name in a folder that does
// not exist) needs no lock: the write reports what is wrong with it. When a
// lock cannot be taken, none is held. Locks held already by `locks` are let
// go first. A run takes its locks once, in one call: on a Unix system a
// second FileLocks that the program takes on a file of a folder it has
// locked already waits for the first until the wait ends. The names join the
// run's files (see run_files.h): the lock is taken on the folder they were
// resolved in.
LockOutcome lock_for_update(std::span<const char* const> names, FileLocks& locks,
                            LockWaitNotice notice = report_lock_wait);

void release_locks(FileLocks& locks);

} // namespace kit
