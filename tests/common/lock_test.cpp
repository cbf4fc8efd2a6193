/*
 * Runs that update the same files must shut one another out, wait no longer than a set limit and
 * leave nothing behind in the folder; these tests check all three. Each file holds a counter that
 * several threads or processes read and write back one higher, so an update lost to a missing lock
 * shows as a total that is too low. Other tests hold a lock from a thread, an open descriptor or a
 * forked child and time a second request against it. The limit comes from KIT_LOCK_WAIT in the
 * environment of the whole process, so the tests that set it clear it again afterwards.
 */
#include "access.h"
#include "lock.h"
#include "messages.h"
#include "names.h"
#include "replace.h"

#include "files.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#ifndef _WIN32
#include <csignal>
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

// Reads the bytes with the lowest first, so {2, 1, 0, ...} gives 2 + 1 * 256 = 258.
std::uint64_t counter_value(const std::array<std::uint8_t, 8>& bytes) {
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // The cast has to come before the shift: a bare byte is promoted to int, which is too
        // narrow for shifts of up to 56 bits.
        value |= static_cast<std::uint64_t>(bytes[i]) << (8 * i);
    }
    return value;
}

// The inverse of counter_value: byte i takes bits 8 * i and up, and the cast drops everything
// above the low eight bits, so 258 becomes {2, 1, 0, ...}.
Bytes counter_bytes(std::uint64_t value) {
    Bytes bytes(8);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
    return bytes;
}

std::uint64_t read_counter(const fs::path& path) {
    // The counter files are not there when a test starts, so the first run depends on these zeros:
    // a missing file has to count as 0 for the totals to come out right.
    std::array<std::uint8_t, 8> bytes{};
    kit::read_file_prefix(path.string().c_str(), bytes);
    return counter_value(bytes);
}

// One run as a converter makes it: the files are locked, preloaded, changed
// and written back; a counter in each goes up by one. The pause between the
// preload and the write lets another run come in, were it not kept out.
bool add_one(const Names& names) {
    // The list holds pointers into the strings of `names`, which must stay unchanged for as long
    // as the list is used.
    std::vector<const char*> list;
    for (const std::string& name : names) {
        list.push_back(name.c_str());
    }
    // This object stays in scope until after the last write, so that the read and the write back
    // fall under one lock. Locking each step by itself would let another run write in between.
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
        // list, values and names share one index. A failed write returns at once, with the files
        // before it already raised, and the caller counts the whole run as failed.
        if (kit::write_file(list[n], counter_bytes(values[n] + 1)) != kit::WriteOutcome::ok) {
            return false;
        }
    }
    return true;
}

// The expected total in each file is 4 * 25 = 100, since every run raises every file of its case
// once per update.
constexpr int runs = 4;
constexpr int updates_per_run = 25;

// Stops at the first failed update, so a failed run also leaves the counters short of their total.
bool add_many(const Names& names) {
    for (int update = 0; update < updates_per_run; ++update) {
        if (!add_one(names)) {
            return false;
        }
    }
    return true;
}

// Counts the direct entries of the folder, subfolders included, but not what lies inside them. The
// iterator throws for a folder that is not there, so callers make sure that it exists.
std::size_t entries_in(const fs::path& folder) {
    return static_cast<std::size_t>(
        std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

struct LockCase {
    const char* what;
    // The files of each run, in the order the run names them, below the
    // test's folder; runs alternate between the two lists.
    std::vector<std::string> even_runs;
    // Must name the same files as even_runs, in whatever order: the check afterwards goes through
    // even_runs alone and expects the updates of both kinds of run in each file.
    std::vector<std::string> odd_runs;
};

// The reversed lists are there for deadlock. If locks were taken in the order named, one run could
// hold rom1.bin and want rom2.bin while another held rom2.bin and wanted rom1.bin.
const LockCase lock_cases[] = {
    {"one file", {"tiles.rom"}, {"tiles.rom"}},
    {"two files of one folder, named in either order",
     {"rom1.bin", "rom2.bin"},
     {"rom2.bin", "rom1.bin"}},
    {"files of two folders, named in either order",
     {"a/rom1.bin", "b/rom2.bin"},
     {"b/rom2.bin", "a/rom1.bin"}},
};

// Keeps the order of the list, because that order is what the cases vary.
Names below(const fs::path& dir, const std::vector<std::string>& names) {
    Names paths;
    for (const std::string& name : names) {
        paths.push_back((dir / name).string());
    }
    return paths;
}

// The bound of 4 fits the fullest folder: the test's own folder holds a, b and, in the case of two
// files in one folder, rom1.bin and rom2.bin. One temporary file left there would make it 5.
void expect_every_update(const fs::path& dir, const LockCase& c) {
    for (const std::string& name : c.even_runs) {
        EXPECT_EQ(read_counter(dir / name), std::uint64_t{runs * updates_per_run}) << name;
    }
    for (const char* folder : {".", "a", "b"}) {
        if (fs::exists(dir / folder)) {
            EXPECT_LE(entries_in(dir / folder), 4u) << "no temporary file is left in " << folder;
        }
    }
}

// All runs share one process here, so the lock has to hold between two calls of the same process
// and not just between processes.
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
            // `names` is copied because it ends with this turn of the loop while the thread goes
            // on. `failures` can be a reference, since the threads are joined before it goes out
            // of scope.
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
                // _exit leaves without running destructors or exit handlers, so the child does not
                // carry out the wind-up of the test it was copied from.
                _exit(add_many(names) ? 0 : 1);
            }
            children.push_back(child);
        }
        for (const pid_t child : children) {
            int status = 0;
            ASSERT_EQ(waitpid(child, &status, 0), child);
            // The exit code has a meaning only after a normal exit, so WIFEXITED is asked first; a
            // child ended by a signal fails the check as well.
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
    // Atomic because it is read below while the other thread may be writing it.
    std::atomic<bool> taken = false;
    std::thread other([&] {
        const char* names[] = {second.c_str()};
        kit::FileLocks locks;
        taken = kit::lock_for_update(names, locks).locked;
    });
    // With nothing to keep it out, the second run has 200 ms to set `taken`; if that is still
    // false afterwards, it counts as having waited.
    std::this_thread::sleep_for(200ms);
    const bool waited = !taken;
    // The release must come before the join. The other way round, this thread would wait for one
    // that is itself waiting for the lock held here.
    kit::release_locks(held);
    other.join();
    EXPECT_TRUE(taken) << "the second lock is taken once the first is let go";
    return waited;
}

// The same name is used for both runs though no such file exists, so the lock cannot depend on the
// file. The count of 0 shows that locking creates no file in the folder either.
TEST(Lock, HoldsForAFileNotThereYetAndLeavesNothingBehind) {
    const testkit::TempDir dir;
    const std::string name = (dir / "new.rom").string();
    EXPECT_TRUE(waits_for(name, name));
    EXPECT_EQ(entries_in(dir.path()), 0u);
}

#ifndef _WIN32
// The links lie in folders of their own, so a lock chosen by the folder in the name alone would
// miss that they lead to the same file.
TEST(Lock, NamesThatLeadToOneFileShareItsLock) {
    const testkit::TempDir dir;
    fs::create_directory(dir / "a");
    fs::create_directory(dir / "b");
    fs::create_directory(dir / "c");
    testkit::write_bytes(dir / "a" / "tiles.rom", testkit::patterned_bytes(8));
    fs::create_hard_link(dir / "a" / "tiles.rom", dir / "b" / "tiles.rom");
    // A relative link target is resolved from the folder of the link, so from c it leads to
    // a/tiles.rom.
    fs::create_symlink("../a/tiles.rom", dir / "c" / "tiles.rom");
    const std::string name = (dir / "a" / "tiles.rom").string();
    EXPECT_TRUE(waits_for(name, (dir / "b" / "tiles.rom").string())) << "a hard link";
    EXPECT_TRUE(waits_for(name, (dir / "c" / "tiles.rom").string())) << "a symbolic link";
    fs::create_symlink("../a/new.rom", dir / "c" / "new.rom");
    EXPECT_TRUE(waits_for((dir / "c" / "new.rom").string(), (dir / "a" / "new.rom").string()))
        << "a link to a file not there yet";
}
#endif

#ifndef _WIN32
// Globals, because the callback is a plain function that receives just the name and has nowhere
// else to keep its count.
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
    // A shared lock is enough to keep the run out. flock ties a lock to the open file description,
    // so this one also stands against another open of the folder within the same process.
    ASSERT_EQ(flock(stranger, LOCK_SH), 0);
    testkit::set_environment("KIT_LOCK_WAIT", "2");
    // The variable is in seconds and the limit in milliseconds, so "2" gives 2000.
    EXPECT_EQ(kit::lock_wait_limit(), 2000L);
    const std::string name = (dir / "tiles.rom").string();
    const char* names[] = {name.c_str()};
    kit::FileLocks locks;
    notices = 0;
    const auto start = std::chrono::steady_clock::now();
    const kit::LockOutcome outcome = kit::lock_for_update(names, locks, count_notice);
    const auto waited = std::chrono::steady_clock::now() - start;
    testkit::set_environment("KIT_LOCK_WAIT", nullptr);
    // Closing the one descriptor lets go of the stranger's lock.
    close(stranger);
    EXPECT_FALSE(outcome.locked);
    // This compares pointers, not text: the outcome must hand back the caller's own entry of
    // `names`.
    EXPECT_EQ(outcome.failed_name, names[0]);
    EXPECT_EQ(locks.count, 0u);
    EXPECT_EQ(notices, 1);
    EXPECT_EQ(noticed_name, name);
    EXPECT_GE(waited, 2s);
    EXPECT_LT(waited, 4s);
    EXPECT_EQ(entries_in(dir.path()), 0u);

    testing::internal::CaptureStdout();
    kit::report_lock_wait("tiles.rom");
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Waiting for another run to finish with tiles.rom.\n");
}

// How long a run waited for a lock a stranger held, and whether it said so.
struct StrangerWait {
    bool locked;
    std::chrono::steady_clock::duration waited;
    // A copy of the global count, which the next call of wait_for_stranger sets back to zero.
    int notices;
};

// A stranger process holds the folder's lock for `held` (zero: until it is
// ended), then lets go; meanwhile this run waits under `limit`.
StrangerWait wait_for_stranger(const fs::path& dir, std::chrono::milliseconds held,
                               const char* limit) {
    // The pipe tells the parent when the lock is held: the child writes its byte after flock
    // returns, so the parent's clock cannot start before there is something to wait for.
    int ready[2];
    if (pipe(ready) != 0) {
        ADD_FAILURE() << "a pipe";
        return {};
    }
    const pid_t child = fork();
    if (child == 0) {
        const int folder = open(dir.c_str(), O_RDONLY | O_DIRECTORY);
        flock(folder, LOCK_EX);
        const char byte = 1;
        (void)!write(ready[1], &byte, 1);
        // Zero stands for a minute, far beyond the limits used here; the parent ends the child
        // long before that.
        std::this_thread::sleep_for(held.count() == 0 ? std::chrono::milliseconds(60000) : held);
        _exit(0);
    }
    char byte = 0;
    (void)!read(ready[0], &byte, 1);
    close(ready[0]);
    close(ready[1]);
    testkit::set_environment("KIT_LOCK_WAIT", limit);
    const std::string name = (dir / "tiles.rom").string();
    const char* names[] = {name.c_str()};
    kit::FileLocks locks;
    notices = 0;
    const auto start = std::chrono::steady_clock::now();
    const bool locked = kit::lock_for_update(names, locks, count_notice).locked;
    const auto waited = std::chrono::steady_clock::now() - start;
    testkit::set_environment("KIT_LOCK_WAIT", nullptr);
    // Ends the child whether or not it has let go. Until waitpid collects it, its process id
    // cannot go to another process, so the kill is right even if the child has already exited.
    // Waiting also makes sure that its lock is gone before the next call.
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    return {locked, waited, notices};
}

// KIT_LOCK_WAIT=0 asks once and gives up; the notice comes only once a run
// has waited a whole second.
TEST(Lock, AWaitOfNoSecondsAsksOnceAndTheNoticeComesAfterASecond) {
    const testkit::TempDir dir;
    const StrangerWait none = wait_for_stranger(dir.path(), 0ms, "0");
    EXPECT_FALSE(none.locked);
    EXPECT_LT(none.waited, 500ms);
    EXPECT_EQ(none.notices, 0);

    // A hold of 600 ms ends before the first second and 1600 ms after it, which gives no notice
    // and one notice. The limit of 5 seconds is well above both, so both waits end with the lock
    // taken.
    const StrangerWait short_wait = wait_for_stranger(dir.path(), 600ms, "5");
    EXPECT_TRUE(short_wait.locked);
    EXPECT_EQ(short_wait.notices, 0) << "no notice before a second has gone";

    const StrangerWait long_wait = wait_for_stranger(dir.path(), 1600ms, "5");
    EXPECT_TRUE(long_wait.locked);
    EXPECT_EQ(long_wait.notices, 1);
}

#ifdef __linux__
// The bound is on one holder: a queue of holders, each keeping the lock
// less than the bound but all of them longer, is waited through, while one
// holder that keeps it past the bound is refused.
TEST(Lock, TheBoundCountsAgainWhenTheLockChangesHands) {
    const testkit::TempDir dir;
    // Five holders of 700 ms each take about 3.5 seconds together, well past the limit of 1
    // second, while each alone stays below it.
    constexpr int holders = 5;
    std::vector<pid_t> children;
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    for (int n = 0; n < holders; ++n) {
        const pid_t child = fork();
        if (child == 0) {
            const int folder = open(dir.path().c_str(), O_RDONLY | O_DIRECTORY);
            // The byte goes out before flock here, unlike in wait_for_stranger, because a queued
            // holder gets its lock only after those ahead of it have finished.
            const char byte = 1;
            (void)!write(ready[1], &byte, 1);
            flock(folder, LOCK_EX); // the holders queue in the kernel
            std::this_thread::sleep_for(700ms);
            _exit(0);
        }
        children.push_back(child);
    }
    for (int n = 0; n < holders; ++n) {
        char byte = 0;
        ASSERT_EQ(read(ready[0], &byte, 1), 1);
    }
    close(ready[0]);
    close(ready[1]);
    // The bytes show just that the children are about to ask for the lock; this pause gives them
    // time to join the queue before this run does.
    std::this_thread::sleep_for(100ms);
    testkit::set_environment("KIT_LOCK_WAIT", "1");
    const std::string name = (dir / "tiles.rom").string();
    const char* names[] = {name.c_str()};
    kit::FileLocks locks;
    const auto start = std::chrono::steady_clock::now();
    const bool locked = kit::lock_for_update(names, locks, count_notice).locked;
    const auto waited = std::chrono::steady_clock::now() - start;
    testkit::set_environment("KIT_LOCK_WAIT", nullptr);
    // Must come before wait_for_stranger below: its child needs this folder's lock before it
    // writes its byte, and the parent would block on the pipe while still holding that lock.
    kit::release_locks(locks);
    for (const pid_t child : children) {
        waitpid(child, nullptr, 0);
    }
    EXPECT_TRUE(locked) << "waited " << std::chrono::duration<double>(waited).count() << " s";

    const StrangerWait stuck = wait_for_stranger(dir.path(), 0ms, "1");
    EXPECT_FALSE(stuck.locked);
    EXPECT_GE(stuck.waited, 1s);
    EXPECT_LT(stuck.waited, 3s);
}
#endif
#endif

// KIT_LOCK_WAIT is a whole number of seconds from 0 to 86400 or nothing:
// any other text refuses the run before a lock is taken, in the kit's words.
TEST(Lock, AWaitThatIsNoWholeNumberOfSecondsIsRefused) {
    const testkit::TempDir dir;
    const std::string name = (dir / "tiles.rom").string();
    const char* names[] = {name.c_str()};
    struct WaitCase {
        const char* text;
        // Empty means that the text is refused; otherwise the limit in milliseconds.
        std::optional<long> limit;
    };
    // Empty text gives the default of 10 seconds. Leading zeros are accepted in "007", yet
    // "0000086400" is refused though its value is within the range, so the value alone does not
    // decide.
    const WaitCase cases[] = {
        {"0", 0L},          {"86400", 86400000L},
        {"007", 7000L},     {"", 10000L},
        {"86401", {}},      {"2s", {}},
        {"abc", {}},        {"2 ", {}},
        {" 2", {}},         {"-1", {}},
        {"+1", {}},         {"1.5", {}},
        {"0000086400", {}}, {"99999999999999999999", {}},
    };
    for (const WaitCase& c : cases) {
        SCOPED_TRACE(c.text);
        testkit::set_environment("KIT_LOCK_WAIT", c.text);
        EXPECT_EQ(kit::lock_wait_limit(), c.limit);
        kit::FileLocks locks;
        const kit::LockOutcome outcome = kit::lock_for_update(names, locks);
        // Nobody else holds the folder, so a valid limit, even 0, must end with the lock taken.
        EXPECT_EQ(outcome.locked, c.limit.has_value());
        kit::release_locks(locks);
        if (!c.limit) {
            // A null name sets a refused limit apart from a refusal over a file, which names that
            // file.
            EXPECT_EQ(outcome.failed_name, nullptr);
            testing::internal::CaptureStdout();
            EXPECT_TRUE(kit::report_failure(outcome));
            EXPECT_EQ(testing::internal::GetCapturedStdout(),
                      "KIT_LOCK_WAIT is " + kit::printable_name(c.text) +
                          "; give a whole number of seconds from 0 to 86400.\n");
        }
    }
    testkit::set_environment("KIT_LOCK_WAIT", nullptr);
    EXPECT_EQ(entries_in(dir.path()), 0u);
}

// An empty name, a file in a folder that does not exist and a device each succeed with a count of
// 0. So `locked` means that the run may go on, not that a lock is held.
TEST(Lock, NamesThatAreNeverReplacedNeedNoLock) {
    const testkit::TempDir dir;
    const std::string absent = (dir / "absent" / "tiles.rom").string();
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
    // The <= makes one path more than the limit.
    for (std::size_t n = 0; n <= kit::most_locked_files; ++n) {
        paths.push_back((dir / ("rom" + std::to_string(n))).string());
    }
    std::vector<const char*> names;
    for (const std::string& path : paths) {
        names.push_back(path.c_str());
    }
    kit::FileLocks locks;
    const kit::LockOutcome outcome = kit::lock_for_update(names, locks);
    EXPECT_FALSE(outcome.locked);
    // The blame falls on the last name, the one beyond the limit, and the count of 0 below shows
    // that the names before it are not left locked.
    EXPECT_EQ(outcome.failed_name, names.back());
    EXPECT_EQ(locks.count, 0u);
}

} // namespace
