/*
 * Takes a run's locks all together or not at all. The names become keys, the keys are sorted and
 * rid of doubles, and only then is each lock waited for; a failure on the way lets go of the
 * handles gathered so far. On success the handles pass to the FileLocks, whose destructor lets
 * them go.
 */
#include "lock.h"

#include "lock_keys.h"

#include <cstdlib>
#include <string_view>
#include <utility>

namespace kit {

namespace {

bool comes_before(const LockKey& first, const LockKey& second) {
    if (first.kind != second.kind) {
        return first.kind < second.kind;
    }
    if (first.device != second.device) {
        return first.device < second.device;
    }
    return first.index < second.index;
}

bool same_key(const LockKey& first, const LockKey& second) {
    return first.kind == second.kind && first.device == second.device &&
           first.index == second.index;
}

// A run has a handful of keys: they are sorted by insertion.
void put_in_order(Keys& keys, std::size_t count) {
    for (std::size_t k = 1; k < count; ++k) {
        for (std::size_t j = k; j > 0 && comes_before(keys[j], keys[j - 1]); --j) {
            std::swap(keys[j], keys[j - 1]);
        }
    }
}

void let_go_of_keys(Keys& keys, std::size_t count, std::size_t taken) {
    for (std::size_t k = 0; k < count; ++k) {
        let_go(keys[k].handle, k < taken);
    }
}

} // namespace

std::optional<long> lock_wait_limit() {
    constexpr long default_seconds = 10;
    constexpr long longest_seconds = 86400;
    const char* text = std::getenv("KIT_LOCK_WAIT");
    if (text == nullptr || *text == '\0') {
        return default_seconds * 1000;
    }
    const std::string_view digits(text);
    // More digits than the longest wait has are too many, leading zeros or
    // not: the number is read only once it is known to be short.
    if (digits.size() > 6 || digits.find_first_not_of("0123456789") != std::string_view::npos) {
        return std::nullopt;
    }
    long seconds = 0;
    for (const char digit : digits) {
        // At most six digits come here, so the number stays below a million: "015" goes through 0,
        // 1 and 15 and gives 15000 ms.
        seconds = seconds * 10 + (digit - '0');
    }
    if (seconds > longest_seconds) {
        return std::nullopt;
    }
    return seconds * 1000;
}

LockOutcome lock_for_update(std::span<const char* const> names, FileLocks& locks,
                            LockWaitNotice notice) {
    release_locks(locks);
    const std::optional<long> limit = lock_wait_limit();
    if (!limit) {
        return {false, nullptr, std::getenv("KIT_LOCK_WAIT")};
    }
    // Checked before any key is gathered, since Keys has two places for each of four names; the
    // fifth name is the one reported.
    if (names.size() > most_locked_files) {
        return {false, names[most_locked_files]};
    }
    Keys keys{};
    std::size_t count = 0;
    for (std::size_t n = 0; n < names.size(); ++n) {
        if (!gather_keys(names[n], n, keys, count)) {
            let_go_of_keys(keys, count, 0);
            return {false, names[n]};
        }
    }
    // One key needs no order.
    for (std::size_t k = 0; count > 1 && k < count; ++k) {
        if (!identify_key(keys[k])) {
            const std::size_t failed = keys[k].name;
            let_go_of_keys(keys, count, 0);
            return {false, names[failed]};
        }
    }
    put_in_order(keys, count);
    // Two names in one folder need the folder's lock once.
    std::size_t kept = 0;
    for (std::size_t k = 0; k < count; ++k) {
        // Sorting has put equal keys side by side: folders A, A, B keep the first A and B, and the
        // second A's handle is let go untaken.
        if (kept > 0 && same_key(keys[kept - 1], keys[k])) {
            let_go(keys[k].handle, false);
        } else {
            keys[kept++] = keys[k];
        }
    }
    const Clock::time_point start = Clock::now();
    // One wait serves all the locks, so the notice is given once in a run, not once a lock.
    LockWait wait{start, std::chrono::milliseconds(*limit), notice, false};
    for (std::size_t k = 0; k < kept; ++k) {
        if (take(keys[k].handle, names[keys[k].name], wait) != Taken::yes) {
            // Locks 0 to k - 1 were taken and the rest were not, which let_go is told for each
            // handle.
            let_go_of_keys(keys, kept, k);
            return {false, names[keys[k].name]};
        }
    }
    for (std::size_t k = 0; k < kept; ++k) {
        locks.held[k] = keys[k].handle;
    }
    locks.count = kept;
    return {true, nullptr};
}

void release_locks(FileLocks& locks) {
    for (std::size_t k = 0; k < locks.count; ++k) {
        let_go(locks.held[k], true);
    }
    // With the count at 0, a second release, such as the destructor's, does nothing.
    locks.count = 0;
}

FileLocks::~FileLocks() {
    release_locks(*this);
}

} // namespace kit
