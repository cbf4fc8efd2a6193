/*
 * Checks that kit::lock_for_update keeps runs over the same files apart. The unit of work is
 * add_one: it locks its files, reads a counter from each and writes each back one higher, so a
 * lost update shows as a final counter that is too low. Threads and forked processes repeat it on
 * files named in differing orders, and expect_every_update compares the totals. Further tests
 * check which names share a lock, how long a wait lasts, which names need no lock and what is held
 * after a failure.
 */
#include "access.h"
#include "lock.h"
#include "replace.h"

#include "files.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testkit::Bytes;

using Names = std::vector<std::string>;

// Reads the bytes as little-endian: byte i weighs 256 to the power i, so 1, 2 and six zeros give
// 513. The cast comes before the shift because a promoted int could not be shifted by the 32 to 56
// bits that the upper bytes need.
std::uint64_t counter_value(const std::array<std::uint8_t, 8>& bytes) {
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        value |= static_cast<std::uint64_t>(bytes[i]) << (8 * i);
    }
    return value;
}

// The inverse of counter_value: each shift brings byte i to the bottom and the cast drops the
// rest, so 513 becomes 1, 2 and six zeros.
Bytes counter_bytes(std::uint64_t value) {
    Bytes bytes(8);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
    return bytes;
}

// The buffer starts as zeros, so a file that is not there yet counts as 0. The update tests rely
// on this: they create no files, and the first run writes 1.
std::uint64_t read_counter(const fs::path& path) {
    std::array<std::uint8_t, 8> bytes{};
    kit::read_file_prefix(path.string().c_str(), bytes);
    return counter_value(bytes);
}

// One run as a converter makes it: the files are locked, preloaded, changed
// and written back; a counter in each goes up by one. The pause between the
// preload and the write lets another run come in, were it not kept out.
bool add_one(const Names& names) {
    // These pointers borrow the strings in `names`, which must stay unchanged until the last write
    // below.
    std::vector<const char*> list;
    for (const std::string& name : names) {
        list.push_back(name.c_str());
    }
    // Lives until the function returns, so the locks cover the reads, the pause and all the
    // writes. No path here releases them by hand.
    kit::FileLocks locks;
    if (!kit::lock_for_update(list, locks).locked) {
        return false;
    }
    std::vector<std::uint64_t> values;
    for (const std::string& name : names) {
        values.push_back(read_counter(name));
    }
    std::this_thread::sleep_for(1ms);
    for (std::size_t n = 0; n < names.size(); ++n) {
        if (kit::write_file(list[n], counter_bytes(values[n] + 1)) != kit::WriteOutcome::ok) {
            return false;
        }
    }
    return true;
}

// Four runs of 25 updates each name every file of a case once per update, so each counter must end
// at 100.
constexpr int runs = 4;
constexpr int updates_per_run = 25;

bool add_many(const Names& names) {
    for (int update = 0; update < updates_per_run; ++update) {
        if (!add_one(names)) {
            return false;
        }
    }
    return true;
}

// Counts the direct entries only; a subfolder counts as one, whatever it holds.
std::size_t entries_in(const fs::path& folder) {
    return static_cast<std::size_t>(
        std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

// Both lists must name the same set of files, since expect_every_update reads its names from
// even_runs alone and expects the updates of all runs in them.
struct LockCase {
    const char* what;
    // The files of each run, in the order the run names them, below the
    // test's folder; runs alternate between the two lists.
    std::vector<std::string> even_runs;
    std::vector<std::string> odd_runs;
};

// The opposite orders invite a deadlock: were locks taken in the order named, one run could hold
// rom1.bin and wait for rom2.bin while another held rom2.bin and waited for rom1.bin.
const LockCase lock_cases[] = {
    {"one file", {"tiles.rom"}, {"tiles.rom"}},
    {"two files of one folder, named in either order",
     {"rom1.bin", "rom2.bin"},
     {"rom2.bin", "rom1.bin"}},
    {"files of two folders, named in either order",
     {"a/rom1.bin", "b/rom2.bin"},
     {"b/rom2.bin", "a/rom1.bin"}},
};

Names below(const fs::path& dir, const std::vector<std::string>& names) {
    Names paths;
    for (const std::string& name : names) {
        paths.push_back((dir / name).string());
    }
    return paths;
}

void expect_every_update(const fs::path& dir, const LockCase& c) {
    for (const std::string& name : c.even_runs) {
        EXPECT_EQ(read_counter(dir / name), std::uint64_t{runs * updates_per_run}) << name;
    }
    for (const char* folder : {".", "a", "b"}) {
        if (fs::exists(dir / folder)) {
            // The top folder holds a and b and, in the case with two files of one folder, rom1.bin
            // and rom2.bin as well, which makes 4 the largest proper count.
            EXPECT_LE(entries_in(dir / folder), 4u) << "no temporary file is left in " << folder;
        }
    }
}

TEST(Lock, ThreadsThatUpdateTheSameFilesAtOnceLoseNoUpdate) {
    for (const LockCase& c : lock_cases) {
        SCOPED_TRACE(c.what);
        const testkit::TempDir dir;
        fs::create_directory(dir / "a");
        fs::create_directory(dir / "b");
        std::atomic<int> failures = 0;
        std::vector<std::thread> threads;
        for (int run = 0; run < runs; ++run) {
            const Names names = below(dir.path(), run % 2 == 0 ? c.even_runs : c.odd_runs);
            // The names are captured by value because the loop's variable is gone before the
            // thread may read it. The failure count can be a reference, as every thread is joined
            // before it goes out of scope.
            threads.emplace_back([names, &failures] {
                if (!add_many(names)) {
                    ++failures;
                }
            });
        }
        for (std::thread& thread : threads) {
            thread.join();
        }
        EXPECT_EQ(failures, 0);
        expect_every_update(dir.path(), c);
    }
}

#ifndef _WIN32

TEST(Lock, ProcessesThatUpdateTheSameFilesAtOnceLoseNoUpdate) {
    for (const LockCase& c : lock_cases) {
        SCOPED_TRACE(c.what);
        const testkit::TempDir dir;
        fs::create_directory(dir / "a");
        fs::create_directory(dir / "b");
        std::vector<pid_t> children;
        for (int run = 0; run < runs; ++run) {
            const Names names = below(dir.path(), run % 2 == 0 ? c.even_runs : c.odd_runs);
            const pid_t child = fork();
            if (child == 0) {
                // The child must end here and not return into the test, or it would go on forking
                // and checking as its parent does. With _exit it also skips the exit handlers and
                // the buffered output it inherited.
                _exit(add_many(names) ? 0 : 1);
            }
            children.push_back(child);
        }
        for (const pid_t child : children) {
            int status = 0;
            ASSERT_EQ(waitpid(child, &status, 0), child);
            // WEXITSTATUS means something only after a normal exit, so WIFEXITED is asked first; a
            // child killed by a signal fails too.
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        }
        expect_every_update(dir.path(), c);
    }
}

#endif

// Whether a second run that wants `second` has to wait while the first holds
// `first`.
bool waits_for(const std::string& first, const std::string& second) {
    const char* held_names[] = {first.c_str()};
    kit::FileLocks held;
    if (!kit::lock_for_update(held_names, held).locked) {
        ADD_FAILURE() << "the first lock is taken";
        return false;
    }
    // Set by the other thread once its attempt ends. Still false after the 200 ms pause, it means
    // that thread was kept waiting, or had its lock refused, which the check after the join rules
    // out.
    std::atomic<bool> taken = false;
    std::thread other([&] {
        const char* names[] = {second.c_str()};
        kit::FileLocks locks;
        taken = kit::lock_for_update(names, locks).locked;
    });
    std::this_thread::sleep_for(200ms);
    const bool waited = !taken;
    // The release must come before the join: the other thread is waiting for this very lock, and
    // joining first would hold it up until its wait ran out.
    kit::release_locks(held);
    other.join();
    EXPECT_TRUE(taken) << "the second lock is taken once the first is let go";
    return waited;
}

TEST(Lock, HoldsForAFileNotThereYetAndLeavesNothingBehind) {
    const testkit::TempDir dir;
    const std::string name = (dir / "new.rom").string();
    EXPECT_TRUE(waits_for(name, name));
    // No lock file remains, and locking did not create new.rom itself.
    EXPECT_EQ(entries_in(dir.path()), 0u);
}

#ifndef _WIN32
TEST(Lock, NamesThatLeadToOneFileShareItsLock) {
    const testkit::TempDir dir;
    fs::create_directory(dir / "a");
    fs::create_directory(dir / "b");
    fs::create_directory(dir / "c");
    testkit::write_bytes(dir / "a" / "tiles.rom", testkit::patterned_bytes(8));
    // The hard link gives one file two names in two folders, so neither the path nor the folder
    // shows that the names belong together.
    fs::create_hard_link(dir / "a" / "tiles.rom", dir / "b" / "tiles.rom");
    fs::create_symlink("../a/tiles.rom", dir / "c" / "tiles.rom");
    const std::string name = (dir / "a" / "tiles.rom").string();
    EXPECT_TRUE(waits_for(name, (dir / "b" / "tiles.rom").string())) << "a hard link";
    EXPECT_TRUE(waits_for(name, (dir / "c" / "tiles.rom").string())) << "a symbolic link";
    // The target does not exist, so the link dangles. The first run locks through the link and the
    // second names the target directly; they must still meet at one lock.
    fs::create_symlink("../a/new.rom", dir / "c" / "new.rom");
    EXPECT_TRUE(waits_for((dir / "c" / "new.rom").string(), (dir / "a" / "new.rom").string()))
        << "a link to a file not there yet";
}
#endif

#ifndef _WIN32
// Globals, because the callback is a plain function that gets nothing but the name.
std::atomic<int> notices = 0;
std::string noticed_name;

void count_notice(const char* name) {
    ++notices;
    noticed_name = name;
}

// Anyone who may open a folder may lock it: a run waits for such a lock a
// bounded time, says once that it waits, then gives up holding nothing.
TEST(Lock, AWaitForAnotherLockIsBoundedAndSaidOnce) {
    const testkit::TempDir dir;
    const int stranger = open(dir.path().c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(stranger, 0);
    // A shared lock on the folder is enough to keep the run out, and this descriptor holds it
    // until the close below.
    ASSERT_EQ(flock(stranger, LOCK_SH), 0);
    setenv("KIT_LOCK_WAIT", "2", 1);
    EXPECT_EQ(kit::lock_wait_limit(), 2000);
    const std::string name = (dir / "tiles.rom").string();
    const char* names[] = {name.c_str()};
    kit::FileLocks locks;
    notices = 0;
    const auto start = std::chrono::steady_clock::now();
    const kit::LockOutcome outcome = kit::lock_for_update(names, locks, count_notice);
    const auto waited = std::chrono::steady_clock::now() - start;
    // Removed before the checks, so that the short limit does not reach later tests whatever the
    // checks find.
    unsetenv("KIT_LOCK_WAIT");
    close(stranger);
    EXPECT_FALSE(outcome.locked);
    EXPECT_EQ(outcome.failed_name, names[0]);
    EXPECT_EQ(locks.count, 0u);
    EXPECT_EQ(notices, 1);
    EXPECT_EQ(noticed_name, name);
    // The lower bound shows that the whole limit was waited out; the upper one leaves two seconds
    // of slack for a busy machine.
    EXPECT_GE(waited, 2s);
    EXPECT_LT(waited, 4s);
    EXPECT_EQ(entries_in(dir.path()), 0u);

    testing::internal::CaptureStdout();
    kit::report_lock_wait("tiles.rom");
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Waiting for another run to finish with tiles.rom.\n");
    // Each of these texts leaves the limit at 10000 milliseconds: empty, not a number, negative,
    // fractional, and a whole number that is out of range.
    for (const char* text : {"", "x", "-1", "1.5", "86401"}) {
        setenv("KIT_LOCK_WAIT", text, 1);
        EXPECT_EQ(kit::lock_wait_limit(), 10000) << text;
    }
    unsetenv("KIT_LOCK_WAIT");
}
#endif

TEST(Lock, NamesThatAreNeverReplacedNeedNoLock) {
    const testkit::TempDir dir;
    const std::string absent = (dir / "absent" / "tiles.rom").string();
    // An empty name, a file in a folder that does not exist and, where there is one, a device:
    // locking succeeds for them but holds nothing.
    std::vector<const char*> names = {"", absent.c_str()};
    if (fs::exists("/dev/null")) {
        names.push_back("/dev/null");
    }
    kit::FileLocks locks;
    EXPECT_TRUE(kit::lock_for_update(names, locks).locked);
    EXPECT_EQ(locks.count, 0u);
}

TEST(Lock, MoreFilesThanARunLocksAreRefused) {
    const testkit::TempDir dir;
    std::vector<std::string> paths;
    // The bound is inclusive, so this makes one name more than a run may lock.
    for (std::size_t n = 0; n <= kit::most_locked_files; ++n) {
        paths.push_back((dir / ("rom" + std::to_string(n))).string());
    }
    // The pointers are taken only once `paths` is complete, since a growing vector may move its
    // strings and leave earlier pointers dangling.
    std::vector<const char*> names;
    for (const std::string& path : paths) {
        names.push_back(path.c_str());
    }
    kit::FileLocks locks;
    const kit::LockOutcome outcome = kit::lock_for_update(names, locks);
    EXPECT_FALSE(outcome.locked);
    // The name reported is the first one past the limit, and none of the names before it stays
    // locked.
    EXPECT_EQ(outcome.failed_name, names.back());
    EXPECT_EQ(locks.count, 0u);
}

} // namespace
