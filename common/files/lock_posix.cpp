#include "lock_keys.h"

#include "descriptor.h"
#include "resolve_posix.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace kit {

namespace {

using Kind = ResolvedName::Kind;

// The key's device and inode are taken only when there are keys to order
// (identify_key).
void add_key(int kind, int descriptor, std::size_t name, Keys& keys, std::size_t& count) {
    keys[count++] = {kind, 0, 0, descriptor, name};
}

} // namespace

void let_go(LockHandle handle, bool) {
    close(static_cast<int>(handle)); // lets go of the lock too
}

bool identify_key(LockKey& key) {
    struct stat status {};
    if (fstat(static_cast<int>(key.handle), &status) != 0) {
        return false;
    }
    key.device = static_cast<std::uint64_t>(status.st_dev);
    key.index = static_cast<std::uint64_t>(status.st_ino);
    return true;
}

// The folder the name was resolved in is locked, opened anew from the held
// folder (a lock belongs to an open folder, and each run, each thread, needs
// its own); a file with other names is locked itself as well.
bool gather_keys(const char* name, std::size_t position, Keys& keys, std::size_t& count) {
    if (*name == '\0') {
        return true;
    }
    remember_run_name(name);
    Descriptor holder;
    const ResolvedName resolved = resolve_name(name, holder);
    switch (resolved.kind) {
    // Names that are never replaced, and names with nowhere to create the
    // file (the write says so), need no lock.
    case Kind::empty:
    case Kind::alias:
    case Kind::folder:
    case Kind::other:
    case Kind::unreachable:
        return true;
    case Kind::missing:
    case Kind::regular:
        break;
    }
    Descriptor folder(openat(resolved.folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folder.is_open()) {
        return errno == ENOENT || errno == ENOTDIR;
    }
    add_key(0, folder.release(), position, keys, count);
    if (resolved.kind != Kind::regular || resolved.status.st_nlink <= 1) {
        return true;
    }
    Descriptor linked(openat(resolved.folder, resolved.last.c_str(),
                             O_RDONLY | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC));
    // A file that may not be read cannot be preloaded: the preload says so.
    if (linked.is_open()) {
        add_key(1, linked.release(), position, keys, count);
    }
    return true;
}

// Asked again and again, without waiting in the kernel: a wait there could
// not be bounded.
Taken take(LockHandle handle, const char* name, LockWait& wait) {
    using namespace std::chrono_literals;
    for (auto pause = 1ms;; pause = pause < 50ms ? pause * 2 : pause) {
        if (flock(static_cast<int>(handle), LOCK_EX | LOCK_NB) == 0) {
            return Taken::yes;
        }
        if (errno != EWOULDBLOCK && errno != EINTR) {
            return Taken::failed;
        }
        const Clock::time_point now = Clock::now();
        if (now >= wait.deadline) {
            return Taken::timed_out;
        }
        if (!wait.noticed && now - wait.start >= 1s && wait.notice != nullptr) {
            wait.notice(name);
            wait.noticed = true;
        }
        std::this_thread::sleep_for(std::min<Clock::duration>(pause, wait.deadline - now));
    }
}

} // namespace kit
