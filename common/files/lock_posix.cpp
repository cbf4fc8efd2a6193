#include "lock_keys.h"

#include "descriptor.h"
#include "fault_table.h"
#include "resolve_posix.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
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

namespace {

// Who holds the lock on an open folder or file, as Linux's /proc/locks tells
// it: the process of the FLOCK line on its device and inode, 0 when none is
// seen (no such list on this system, or a holder in another PID namespace).
// Only a change of the value is looked at, so a holder that cannot be seen
// keeps the wait bounded from the start.
long lock_holder(int descriptor) {
    struct stat status {};
    if (fstat(descriptor, &status) != 0) {
        return 0;
    }
    std::FILE* locks = std::fopen("/proc/locks", "re");
    if (locks == nullptr) {
        return 0;
    }
    long holder = 0;
    std::array<char, 256> line{};
    while (holder == 0 &&
           std::fgets(line.data(), static_cast<int>(line.size()), locks) != nullptr) {
        // "3: FLOCK  ADVISORY  WRITE 4242 08:02:1234 0 EOF"; a waiter's line
        // has "->" after the number and is passed over.
        std::array<char, 16> type{};
        long process = 0;
        unsigned int major_number = 0;
        unsigned int minor_number = 0;
        unsigned long long inode = 0;
        if (std::sscanf(line.data(), "%*d: %15s %*s %*s %ld %x:%x:%llu", type.data(), &process,
                        &major_number, &minor_number, &inode) == 5 &&
            std::string_view(type.data()) == "FLOCK" && major_number == major(status.st_dev) &&
            minor_number == minor(status.st_dev) &&
            inode == static_cast<unsigned long long>(status.st_ino)) {
            holder = process;
        }
    }
    std::fclose(locks);
    return holder;
}

} // namespace

// Asked again and again, without waiting in the kernel: a wait there could
// not be bounded, nor could it see the lock change hands.
Taken take(LockHandle handle, const char* name, LockWait& wait) {
    using namespace std::chrono_literals;
    const int descriptor = static_cast<int>(handle);
    bool holder_seen = false;
    long holder = 0;
    Clock::time_point since = Clock::now();
    for (auto pause = 1ms;; pause = pause < 50ms ? pause * 2 : pause) {
        if (!injected_failure(SystemCall::lock) && flock(descriptor, LOCK_EX | LOCK_NB) == 0) {
            return Taken::yes;
        }
        if (errno != EWOULDBLOCK && errno != EINTR) {
            return Taken::failed;
        }
        const Clock::time_point now = Clock::now();
        if (const long current = lock_holder(descriptor); !holder_seen || current != holder) {
            // A new holder: the bound counts from here.
            since = holder_seen ? now : since;
            holder = current;
            holder_seen = true;
        }
        if (now - since >= wait.limit) {
            return Taken::timed_out;
        }
        if (!wait.noticed && now - wait.start >= 1s && wait.notice != nullptr) {
            wait.notice(name);
            wait.noticed = true;
        }
        std::this_thread::sleep_for(std::min<Clock::duration>(pause, since + wait.limit - now));
    }
}

} // namespace kit
