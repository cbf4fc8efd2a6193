// The keys a run's locks are taken on, and the steps that differ from one
// system to another: what a name is locked by, how a key is told from the
// others, and how a lock is taken and let go.
#pragma once

#include "lock.h"

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>

namespace kit {

// One lock to take: folders come before files, each kind in the order of
// device and inode, which every run sees alike.
struct LockKey {
    int kind; // 0: a folder, 1: a file
    std::uint64_t device;
    std::uint64_t index;
    LockHandle handle; // what the lock is taken on
    std::size_t name;  // the name it is taken for
};

using Keys = std::array<LockKey, 2 * most_locked_files>;

// Adds the keys a name needs (none for a name that is never replaced);
// false when one that is needed cannot be made.
bool gather_keys(const char* name, std::size_t position, Keys& keys, std::size_t& count);

// Learns a key's device and inode, where gather_keys left them out.
bool identify_key(LockKey& key);

using Clock = std::chrono::steady_clock;

// Takes a lock, waiting while it is held; the wait ends (timed_out) once one
// holder has kept it for `limit` since this run saw it take the lock (the
// wait's start, for the first holder seen); `notice` is called once a second
// has gone since `start`, when `noticed` is still false.
enum class Taken { yes, failed, timed_out };
struct LockWait {
    Clock::time_point start;
    Clock::duration limit;
    LockWaitNotice notice;
    bool noticed;
};
Taken take(LockHandle handle, const char* name, LockWait& wait);

void let_go(LockHandle handle, bool taken);

} // namespace kit
