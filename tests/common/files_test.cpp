/*
 * Checks how files are read, replaced, written in place or changed together as a set. The tests
 * compare the returned outcome with what is left on disk: bytes, links, permission bits, owner,
 * inode and the number of entries in the folder, which gives away a forgotten temporary file. The
 * second half needs POSIX calls and is left out on Windows. Where a test must change its user or
 * its limits it forks, so that the test process keeps its own, and the child answers through its
 * exit status. Tests that need root or a feature of the file system skip themselves without it.
 */
#include "access.h"
#include "messages.h"
#include "output_set.h"
#include "replace.h"

#include "files.h"

#include <gtest/gtest.h>

namespace {

using testkit::Bytes;

TEST(ReadFilePrefix, ReadsAtMostTheBufferAndTellsAMissingFileFromAnUnreadableOne) {
    const testkit::TempDir dir;
    const Bytes content = testkit::patterned_bytes(10);
    testkit::write_bytes(dir / "ten", content);

    // The buffer is shorter than the file, which is still ok: the read stops at four bytes.
    Bytes buffer(4, 0);
    auto read = kit::read_file_prefix((dir / "ten").string().c_str(), buffer);
    EXPECT_EQ(read.outcome, kit::ReadOutcome::ok);
    EXPECT_EQ(read.length, 4u);
    EXPECT_EQ(buffer, Bytes(content.begin(), content.begin() + 4));

    // A buffer longer than the file gets length 10, and the byte after the last one read stays
    // zero.
    Bytes large(16, 0);
    read = kit::read_file_prefix((dir / "ten").string().c_str(), large);
    EXPECT_EQ(read.outcome, kit::ReadOutcome::ok);
    EXPECT_EQ(read.length, 10u);
    EXPECT_EQ(large[10], 0);

    read = kit::read_file_prefix((dir / "absent").string().c_str(), large);
    EXPECT_EQ(read.outcome, kit::ReadOutcome::missing);

    read = kit::read_file_prefix(dir.path().string().c_str(), large);
    EXPECT_EQ(read.outcome, kit::ReadOutcome::not_a_file) << "a folder is not a readable file";

    // The error code keeps a system without symbolic links from throwing, so that just this part
    // is left out. The link names itself: resolving it never ends at a file, nor does it prove
    // that none is there, hence cannot_open and not missing.
    std::error_code no_links;
    std::filesystem::create_symlink("loop", dir / "loop", no_links);
    if (!no_links) {
        read = kit::read_file_prefix((dir / "loop").string().c_str(), large);
        EXPECT_EQ(read.outcome, kit::ReadOutcome::cannot_open) << "a loop of links may hide a file";
    }
}

TEST(WriteFile, ReplacesTheWholeFileAndReportsWhatFailed) {
    const testkit::TempDir dir;
    // 100 old bytes against 3 new ones: a tail that was not cut would make the comparison fail.
    testkit::write_bytes(dir / "out", testkit::patterned_bytes(100));
    const Bytes content = {1, 2, 3};
    EXPECT_EQ(kit::write_file((dir / "out").string().c_str(), content), kit::WriteOutcome::ok);
    EXPECT_EQ(testkit::read_bytes(dir / "out"), content);

    // The parent folder "no" does not exist, and write_file must not make it.
    EXPECT_EQ(kit::write_file((dir / "no" / "out").string().c_str(), content),
              kit::WriteOutcome::cannot_create);
    // The device opens but has no room for a byte, so the failure comes from the write and not
    // from the opening.
    if (std::filesystem::exists("/dev/full")) {
        EXPECT_EQ(kit::write_file("/dev/full", content), kit::WriteOutcome::cannot_write);
    }
}

} // namespace

namespace {

namespace fs = std::filesystem;

// Counts the direct entries of the folder, links and folders included, without looking at their
// names or going deeper.
bool only_these_files(const fs::path& folder, std::size_t count) {
    return static_cast<std::size_t>(
               std::distance(fs::directory_iterator(folder), fs::directory_iterator())) == count;
}

TEST(WriteFile, ReplacesTheFileALinkPointsToAndKeepsTheLink) {
    const testkit::TempDir dir;
    fs::create_directory(dir / "roms");
    testkit::write_bytes(dir / "roms" / "real.rom", testkit::patterned_bytes(10));
    // The target is relative to the folder of the link, not to the working directory. The
    // condition is the error code, so the test is skipped when the link could not be made.
    if (std::error_code e; fs::create_symlink("roms/real.rom", dir / "link.rom", e), e) {
        GTEST_SKIP() << "this system makes no symbolic links here";
    }
    const Bytes content = {9, 8, 7};
    EXPECT_EQ(kit::write_file((dir / "link.rom").string().c_str(), content), kit::WriteOutcome::ok);
    // A rename onto the link's own name would put a regular file there and leave real.rom with its
    // old bytes; this line and the next rule that out.
    EXPECT_TRUE(fs::is_symlink(dir / "link.rom"));
    EXPECT_EQ(testkit::read_bytes(dir / "roms" / "real.rom"), content);
    EXPECT_TRUE(only_these_files(dir / "roms", 1)) << "no temporary file is left behind";
}

TEST(WriteFile, AReplacedFileKeepsItsPermissionBits) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows keeps a read-only attribute, not permission bits";
#endif
    const testkit::TempDir dir;
    testkit::write_bytes(dir / "out", testkit::patterned_bytes(10));
    // Mode 0640 is neither the 0644 of a new file under the usual umask nor the 0600 of mkstemp,
    // so a replacement that did not take over the bits would show.
    fs::permissions(dir / "out",
                    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(kit::write_file((dir / "out").string().c_str(), Bytes{1}), kit::WriteOutcome::ok);
    EXPECT_EQ(fs::status(dir / "out").permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

// On POSIX a rename over a file asks for write permission on the folder, not on the file, so a
// replacement made that way has to look at the file's own bits to refuse this one.
TEST(WriteFile, AReadOnlyFileIsNotReplaced) {
    const testkit::TempDir dir;
    const Bytes old = testkit::patterned_bytes(10);
    testkit::write_bytes(dir / "out", old);
    fs::permissions(dir / "out",
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    EXPECT_EQ(kit::write_file((dir / "out").string().c_str(), Bytes{1}),
              kit::WriteOutcome::cannot_create);
    EXPECT_EQ(testkit::read_bytes(dir / "out"), old);
    EXPECT_TRUE(only_these_files(dir.path(), 1));
}

// Outputs that can never be written are found before anything is written.
TEST(WriteFile, AnOutputThatCanNeverBeWrittenIsToldBeforehand) {
    const testkit::TempDir dir;
    fs::create_directory(dir / "folder");
    testkit::write_bytes(dir / "file", testkit::patterned_bytes(4));
    // A new name in an existing folder and an existing file can be written. A folder, a path
    // through a regular file, an absent parent, a trailing slash and an empty name cannot.
    const std::pair<std::string, bool> names[] = {
        {(dir / "new.rom").string(), true},
        {(dir / "file").string(), true},
        {(dir / "folder").string(), false},
        {(dir / "file" / "x.rom").string(), false},
        {(dir / "absent" / "x.rom").string(), false},
        {(dir / "folder").string() + "/", false},
        {"", false},
    };
    for (const auto& [name, writable] : names) {
        EXPECT_EQ(kit::can_ever_be_written(name.c_str()), writable) << name;
    }
    testing::internal::CaptureStdout();
    EXPECT_TRUE(kit::report_unwritable((dir / "folder").string().c_str()));
    EXPECT_FALSE(kit::report_unwritable((dir / "new.rom").string().c_str()));
    // The whole captured text is compared, so this also shows that the call for new.rom printed
    // nothing.
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Unable to create " + (dir / "folder").string() + "\n");
    // Just "folder" and "file" are there: asking about new.rom did not create it.
    EXPECT_TRUE(only_these_files(dir.path(), 2));
}

// No byte is a content like any other: the file is made or cut to nothing.
TEST(WriteFile, AnEmptyContentMakesAnEmptyFile) {
    const testkit::TempDir dir;
    testkit::write_bytes(dir / "old.rom", testkit::patterned_bytes(10));
    // One name is new and the other holds ten bytes, so both making an empty file and cutting an
    // old one are covered.
    for (const char* name : {"new.rom", "old.rom"}) {
        EXPECT_EQ(kit::write_file((dir / name).string().c_str(), std::span<const std::uint8_t>()),
                  kit::WriteOutcome::ok);
        EXPECT_EQ(testkit::read_bytes(dir / name), Bytes{}) << name;
    }
    // The same holds for a set: an empty output is still an output and must exist after the
    // commit.
    kit::OutputSet set;
    EXPECT_EQ(set.stage((dir / "set.rom").string().c_str(), std::span<const std::uint8_t>()),
              kit::WriteOutcome::ok);
    EXPECT_EQ(set.commit().outcome, kit::WriteOutcome::ok);
    EXPECT_EQ(testkit::read_bytes(dir / "set.rom"), Bytes{});
    EXPECT_TRUE(only_these_files(dir.path(), 3));
}

// A set of outputs changes at once: none before the commit, all with it; a
// set given up leaves every old file and no temporary file.
TEST(OutputSet, EveryOutputChangesAtTheCommitOrNone) {
    const testkit::TempDir dir;
    const Bytes old = testkit::patterned_bytes(10, 1);
    testkit::write_bytes(dir / "a.rom", old);
    const Bytes first = {1, 2, 3};
    const Bytes second = {4, 5};
    const std::string a = (dir / "a.rom").string();
    const std::string b = (dir / "b.rom").string();
    {
        // The set lives in its own block, so that the folder is counted after its destructor has
        // run.
        kit::OutputSet set;
        EXPECT_EQ(set.stage(a.c_str(), first), kit::WriteOutcome::ok);
        EXPECT_EQ(set.stage(b.c_str(), second), kit::WriteOutcome::ok);
        // Staging may report ok and yet must leave the old bytes under the final name; b.rom,
        // which is new, must not appear yet.
        EXPECT_EQ(testkit::read_bytes(dir / "a.rom"), old) << "nothing changes before the commit";
        EXPECT_FALSE(fs::exists(dir / "b.rom"));
        const kit::SetOutcome done = set.commit();
        EXPECT_EQ(done.outcome, kit::WriteOutcome::ok);
    }
    EXPECT_EQ(testkit::read_bytes(dir / "a.rom"), first);
    EXPECT_EQ(testkit::read_bytes(dir / "b.rom"), second);
    EXPECT_TRUE(only_these_files(dir.path(), 2));
    {
        // This set is never committed. Its first output was staged well, the second names a folder
        // and fails, and leaving the block gives up both.
        kit::OutputSet set;
        EXPECT_EQ(set.stage(a.c_str(), second), kit::WriteOutcome::ok);
        EXPECT_EQ(set.stage(dir.path().string().c_str(), first), kit::WriteOutcome::cannot_create);
    }
    EXPECT_EQ(testkit::read_bytes(dir / "a.rom"), first) << "a set given up changes nothing";
    EXPECT_TRUE(only_these_files(dir.path(), 2));
}

TEST(WriteFile, DevicesAreWrittenDirectly) {
    if (!fs::exists("/dev/null")) {
        GTEST_SKIP() << "no /dev/null";
    }
    EXPECT_EQ(kit::write_file("/dev/null", Bytes{1, 2}), kit::WriteOutcome::ok);
    // A replacement by rename, which root could do, would leave a regular file here instead of the
    // device.
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

} // namespace

#ifndef _WIN32

#include <fcntl.h>
#include <grp.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <future>
#include <thread>

namespace {

using namespace std::chrono_literals;

// A socket file bound at the path; -1 when this system makes none there.
int bound_socket(const fs::path& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string name = path.string();
    // The path needs room for its terminating zero, so a name as long as the array is already too
    // long. On Linux the array has 108 bytes and a name may have 107.
    if (name.size() >= sizeof address.sun_path) {
        return -1;
    }
    std::memcpy(address.sun_path, name.c_str(), name.size() + 1);
    const int socket_descriptor = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr* generic = reinterpret_cast<sockaddr*>(&address);
    // When socket() itself failed, bind is not tried and the negative descriptor is returned
    // below. Otherwise the caller owns the descriptor and closes it; the socket file stays in the
    // folder after that.
    if (socket_descriptor >= 0 && bind(socket_descriptor, generic, sizeof address) != 0) {
        close(socket_descriptor);
        return -1;
    }
    return socket_descriptor;
}

// Opening a FIFO for reading normally waits until somebody opens it for writing, so the read runs
// in a thread of its own and gets five seconds to refuse.
TEST(ReadFilePrefix, AFifoOrASocketIsRefusedAtOnceAndADeviceReadsAsEver) {
    const testkit::TempDir dir;
    ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
    const int socket_descriptor = bound_socket(dir / "sock");
    // Filled with 7, so that the last check can tell that neither the refused reads nor the empty
    // device stored anything.
    Bytes buffer(16, 7);
    for (const char* name : {"fifo", "sock"}) {
        // The std::string makes this compare the characters; two char pointers would compare
        // addresses.
        if (name == std::string("sock") && socket_descriptor < 0) {
            continue;
        }
        SCOPED_TRACE(name);
        const std::string path = (dir / name).string();
        auto read = std::async(std::launch::async,
                               [&] { return kit::read_file_prefix(path.c_str(), buffer); });
        if (read.wait_for(5s) == std::future_status::timeout) {
            // A writer lets the waiting open go, so that the test ends.
            const int writer = open(path.c_str(), O_WRONLY | O_NONBLOCK);
            ADD_FAILURE() << "the read waits for a writer";
            // The thread uses `path` and `buffer` by reference, so it must end before this round
            // of the loop does.
            read.wait();
            close(writer);
            continue;
        }
        EXPECT_EQ(read.get().outcome, kit::ReadOutcome::not_a_file);
    }
    if (socket_descriptor >= 0) {
        close(socket_descriptor);
    }
    // /dev/null is no regular file either, but a device is read and gives its end at once: ok with
    // length 0.
    const auto null = kit::read_file_prefix("/dev/null", buffer);
    EXPECT_EQ(null.outcome, kit::ReadOutcome::ok);
    EXPECT_EQ(null.length, 0u);
    EXPECT_EQ(buffer, Bytes(16, 7));
}

// The mode a file has before the write and the one it must have afterwards.
struct ModeCase {
    fs::perms old;
    fs::perms replaced;
};

TEST(WriteFile, AReplacementNeverCarriesTheSetUserOrGroupIdBits) {
    constexpr fs::perms rwx = fs::perms::owner_all;
    constexpr fs::perms group_rx = fs::perms::group_read | fs::perms::group_exec;
    // In octal: 4750 and 2750 become 0750, 6700 becomes 0700, and 0604, which has neither bit,
    // stays as it is.
    const ModeCase cases[] = {
        {rwx | group_rx | fs::perms::set_uid, rwx | group_rx},
        {rwx | group_rx | fs::perms::set_gid, rwx | group_rx},
        {rwx | fs::perms::set_uid | fs::perms::set_gid, rwx},
        {fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read,
         fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read},
    };
    for (const ModeCase& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.old));
        const testkit::TempDir dir;
        testkit::write_bytes(dir / "prog", testkit::patterned_bytes(10));
        fs::permissions(dir / "prog", c.old);
        // chmod may quietly drop the set-group-ID bit when the file's group is not one of the
        // caller's. Without this check the test could pass on a file that never had the bit.
        ASSERT_EQ(fs::status(dir / "prog").permissions(), c.old) << "this system keeps the bits";
        EXPECT_EQ(kit::write_file((dir / "prog").c_str(), Bytes{1, 2}), kit::WriteOutcome::ok);
        EXPECT_EQ(fs::status(dir / "prog").permissions(), c.replaced);
        EXPECT_EQ(testkit::read_bytes(dir / "prog"), (Bytes{1, 2}));
    }
}

// Plain numbers are enough: chown and setresuid need no account behind an id.
constexpr uid_t other_user = 65534;
constexpr gid_t other_group = 65534;

struct Owner {
    uid_t user;
    gid_t group;
};

// The status starts zeroed, so a failed stat most likely reads as root, which the comparisons with
// other_user do not accept.
Owner owner_of(const fs::path& path) {
    struct stat status {};
    stat(path.c_str(), &status);
    return {status.st_uid, status.st_gid};
}

TEST(Permissions, AReplacedFileKeepsItsOwnerAndGroupWhereTheProcessMayGiveThem) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "only root may give a file to another user";
    }
    const testkit::TempDir dir;
    testkit::write_bytes(dir / "theirs.rom", testkit::patterned_bytes(10));
    // Root made the file, so without the chown the new file would have the right owner by itself
    // and the test would prove nothing.
    ASSERT_EQ(chown((dir / "theirs.rom").c_str(), other_user, other_group), 0);
    EXPECT_EQ(kit::write_file((dir / "theirs.rom").c_str(), Bytes{4}), kit::WriteOutcome::ok);
    const Owner owner = owner_of(dir / "theirs.rom");
    EXPECT_EQ(owner.user, other_user);
    EXPECT_EQ(owner.group, other_group);
}

// Runs `work` in a child process as another user and returns its exit status.
template <typename Work> int as_other_user(Work work) {
    const pid_t child = fork();
    if (child == 0) {
        // The order matters: groups first, then the group id, then the user id. Once the process
        // is no longer root it may not change the others. Setting the real, effective and saved
        // ids together leaves no way back.
        const bool switched = setgroups(0, nullptr) == 0 &&
                              setresgid(other_group, other_group, other_group) == 0 &&
                              setresuid(other_user, other_user, other_user) == 0;
        // 100 stands apart from the 0 and 1 that `work` returns and means that the switch failed.
        // _exit runs no exit handlers and does not flush stdio buffers copied from the parent.
        _exit(switched ? work() : 100);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // -1 means that a signal ended the child.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The child may write the file and its folder but may not give a file to root, so the write has to
// succeed and accept the change of owner.
TEST(Permissions, AUserWhoMayNotGiveTheOwnerReplacesTheFileAsTheirOwn) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "the file of another user is made by root";
    }
    const testkit::TempDir dir;
    const fs::path folder = dir / "shared";
    fs::create_directory(folder);
    fs::permissions(folder, fs::perms::all); // anyone may write it, and it is not sticky
    testkit::write_bytes(folder / "root.rom", testkit::patterned_bytes(10));
    // Mode 0666 lets the other user write the file; otherwise it would be refused as read-only
    // before the owner matters.
    fs::permissions(folder / "root.rom", fs::perms::owner_read | fs::perms::owner_write |
                                             fs::perms::group_read | fs::perms::group_write |
                                             fs::perms::others_read | fs::perms::others_write);
    const std::string name = (folder / "root.rom").string();
    const int status = as_other_user([&] {
        const Bytes content = {5, 6, 7};
        return kit::write_file(name.c_str(), content) == kit::WriteOutcome::ok ? 0 : 1;
    });
    ASSERT_EQ(status, 0);
    EXPECT_EQ(testkit::read_bytes(folder / "root.rom"), (Bytes{5, 6, 7}));
    // Writing in place would have kept root as the owner, so the new owner shows that the file was
    // replaced.
    EXPECT_EQ(owner_of(folder / "root.rom").user, other_user);
    EXPECT_TRUE(only_these_files(folder, 1));
}

// Whether Linux's protected_symlinks rule is on: a link in a sticky folder
// that others may write is followed only by its owner or the folder's.
bool links_are_protected() {
    std::ifstream setting("/proc/sys/fs/protected_symlinks");
    int value = 0;
    // If the setting cannot be opened or holds no number, the extraction fails and the answer is
    // false.
    return setting >> value && value == 1;
}

TEST(Permissions, ALinkTheKernelWillNotFollowIsRefusedAndNothingIsTouched) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "a link owned by another user is made by root";
    }
    if (!links_are_protected()) {
        GTEST_SKIP() << "fs.protected_symlinks is not 1 here";
    }
    const testkit::TempDir dir;
    const fs::path sticky = dir / "sticky";
    fs::create_directory(sticky);
    // Mode 1777, as /tmp has: the rule applies to links in folders that are both sticky and
    // writable by others.
    fs::permissions(sticky, fs::perms::all | fs::perms::sticky_bit);
    fs::create_directory(dir / "roms");
    const Bytes old = testkit::patterned_bytes(10);
    testkit::write_bytes(dir / "roms" / "real.rom", old);
    // The first target exists and the second does not. Neither may be reached through the link, so
    // the first keeps its bytes and the second is not created.
    for (const char* target : {"../roms/real.rom", "../roms/new.rom"}) {
        SCOPED_TRACE(target);
        const fs::path link = sticky / "planted.rom";
        fs::create_symlink(target, link);
        // lchown changes the link itself, where chown would follow it. The link now belongs to
        // neither the folder's owner nor the process, both root, so the kernel refuses to follow
        // it even for root.
        ASSERT_EQ(lchown(link.c_str(), other_user, other_group), 0);
        EXPECT_EQ(kit::write_file(link.c_str(), Bytes{1}), kit::WriteOutcome::cannot_create);
        EXPECT_TRUE(fs::is_symlink(link));
        EXPECT_EQ(testkit::read_bytes(dir / "roms" / "real.rom"), old);
        EXPECT_TRUE(only_these_files(dir / "roms", 1));
        // Removes the link and not its target, so that the next round can use the same name.
        fs::remove(link);
    }
}

ino_t inode_of(const fs::path& path) {
    struct stat status {};
    stat(path.c_str(), &status);
    return status.st_ino;
}

TEST(WriteFile, AFileWithOtherNamesIsWrittenInPlaceSoThatEveryNameSeesIt) {
    // One length below and one above the 100 old bytes: written in place, the file has to be cut
    // in one round and to grow in the other.
    for (const std::size_t length : {std::size_t{4}, std::size_t{400}}) {
        SCOPED_TRACE(length);
        const testkit::TempDir dir;
        fs::create_directory(dir / "a");
        fs::create_directory(dir / "b");
        testkit::write_bytes(dir / "a" / "tiles.rom", testkit::patterned_bytes(100, 1));
        fs::create_hard_link(dir / "a" / "tiles.rom", dir / "b" / "same.rom");
        const ino_t inode = inode_of(dir / "a" / "tiles.rom");
        const Bytes content = testkit::patterned_bytes(length, 2);
        EXPECT_EQ(kit::write_file((dir / "a" / "tiles.rom").c_str(), content),
                  kit::WriteOutcome::ok);
        EXPECT_EQ(testkit::read_bytes(dir / "a" / "tiles.rom"), content);
        EXPECT_EQ(testkit::read_bytes(dir / "b" / "same.rom"), content);
        // A replacement would give tiles.rom a new inode and leave same.rom with the old bytes.
        // The same inode and the new bytes under both names show one file written in place.
        EXPECT_EQ(inode_of(dir / "b" / "same.rom"), inode);
        EXPECT_TRUE(only_these_files(dir / "a", 1));
    }
}

// A regular file open for writing with `prefix` already written into it,
// as a shell leaves it for `{ printf HEADER; program /dev/stdout; } > file`.
int open_after(const fs::path& path, const std::string& prefix) {
    // Opened without O_APPEND, so where the next bytes land depends on the descriptor's position,
    // which stands right after the prefix.
    const int descriptor = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // If open failed, the write to -1 fails too, so one check covers both.
    if (write(descriptor, prefix.data(), prefix.size()) != static_cast<ssize_t>(prefix.size())) {
        close(descriptor);
        return -1;
    }
    return descriptor;
}

Bytes with_prefix(const std::string& prefix, const Bytes& content) {
    Bytes bytes(prefix.begin(), prefix.end());
    bytes.insert(bytes.end(), content.begin(), content.end());
    return bytes;
}

// On Linux, opening /dev/fd/N for a regular file starts again at position 0 and would write over
// the header. The bytes must go through the descriptor that is already open.
TEST(WriteFile, ADescriptorAliasIsWrittenFromWhereItsDescriptorStands) {
    if (!fs::exists("/dev/fd") || !fs::exists("/proc/self/fd")) {
        GTEST_SKIP() << "no /dev/fd or /proc here";
    }
    const Bytes content = testkit::patterned_bytes(20);
    for (const std::string form : {"/dev/fd/", "/proc/self/fd/", "link to /dev/fd/"}) {
        SCOPED_TRACE(form);
        const testkit::TempDir dir;
        const int descriptor = open_after(dir / "out.bin", "HEADER\n");
        ASSERT_GE(descriptor, 0);
        const ino_t inode = inode_of(dir / "out.bin");
        // The third form is a label and not a path: it becomes a symbolic link to /dev/fd/N, which
        // must be recognised behind its own name.
        std::string name =
            (form.starts_with("link") ? "/dev/fd/" : form) + std::to_string(descriptor);
        if (form.starts_with("link")) {
            fs::create_symlink(name, dir / "alias");
            name = (dir / "alias").string();
        }
        EXPECT_EQ(kit::write_file(name.c_str(), content), kit::WriteOutcome::ok);
        // The second write must go on where the first ended: 7 bytes of header, then 20 and 20
        // again, 47 in all.
        EXPECT_EQ(kit::write_file(name.c_str(), content), kit::WriteOutcome::ok);
        close(descriptor);
        Bytes expected = with_prefix("HEADER\n", content);
        expected.insert(expected.end(), content.begin(), content.end());
        EXPECT_EQ(testkit::read_bytes(dir / "out.bin"), expected);
        EXPECT_EQ(inode_of(dir / "out.bin"), inode) << "the file is not replaced";
    }
}

TEST(WriteFile, StandardOutputTakesTheBytesAfterWhatTheProgramPrinted) {
    const testkit::TempDir dir;
    const int file = open_after(dir / "out.bin", "HEADER\n");
    ASSERT_GE(file, 0);
    // Sends out what the test program has printed so far, so that it does not end up in the file.
    std::fflush(stdout);
    const int saved = dup(1);
    dup2(file, 1);
    std::fputs("banner\n", stdout); // still in the stream's buffer when stdout is a file
    // "banner" still waits in the buffer of stdout, so write_file has to flush the stream first,
    // or "data" would come before it.
    const kit::WriteOutcome outcome = kit::write_file("/dev/stdout", Bytes{'d', 'a', 't', 'a'});
    // Flushed again while descriptor 1 is still the file; a rest would otherwise go to the real
    // output. The outcome is checked after the restore, so that a failure message is not written
    // into the file.
    std::fflush(stdout);
    dup2(saved, 1);
    close(saved);
    close(file);
    EXPECT_EQ(outcome, kit::WriteOutcome::ok);
    const std::string written = "HEADER\nbanner\ndata";
    EXPECT_EQ(testkit::read_bytes(dir / "out.bin"), Bytes(written.begin(), written.end()));
}

// Under a limit on file sizes a write that does not fit fails like any
// other (no SIGXFSZ), and a file written in place is not touched at all.
TEST(WriteFile, AFileSizeLimitFailsTheWriteAndTearsNothing) {
    const testkit::TempDir dir;
    const Bytes old = testkit::patterned_bytes(50, 3);
    testkit::write_bytes(dir / "linked.rom", old);
    // The second name makes linked.rom a file written in place, while plain.rom is replaced and
    // new.rom is created: three ways to meet the limit.
    fs::create_hard_link(dir / "linked.rom", dir / "other.rom");
    testkit::write_bytes(dir / "plain.rom", old);
    const pid_t child = fork();
    if (child == 0) {
        // The hard limit is lowered too, and an ordinary process cannot raise it again, hence the
        // child. The old 50 bytes are within 100, the new 1000 are not.
        const struct rlimit limit = {100, 100};
        setrlimit(RLIMIT_FSIZE, &limit);
        const Bytes content = testkit::patterned_bytes(1000, 4);
        int failures = 0;
        for (const char* name : {"linked.rom", "plain.rom", "new.rom"}) {
            // Counts the names that did not give cannot_write, so exit status 0 means that all
            // three failed as they should.
            failures += kit::write_file((dir / name).string().c_str(), content) ==
                                kit::WriteOutcome::cannot_write
                            ? 0
                            : 1;
        }
        // Ends the child without running destructors or exit handlers, which are the parent's to
        // run.
        _exit(failures);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // An unhandled SIGXFSZ would end the child here by signal instead of by exit.
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(testkit::read_bytes(dir / "linked.rom"), old);
    EXPECT_EQ(testkit::read_bytes(dir / "plain.rom"), old);
    // linked.rom, other.rom and plain.rom: neither new.rom nor a temporary file is left.
    EXPECT_TRUE(only_these_files(dir.path(), 3));
}

// The replacement carries the old file's extended attributes (and so its
// ACLs), where the file system keeps them.
TEST(WriteFile, AReplacementKeepsTheExtendedAttributes) {
    const testkit::TempDir dir;
    testkit::write_bytes(dir / "out", testkit::patterned_bytes(10));
    const std::string name = (dir / "out").string();
    // sizeof counts the terminating zero, so five bytes are stored and the value comes back as a
    // complete string.
    const char value[] = "kept";
    if (setxattr(name.c_str(), "user.kit", value, sizeof value, 0) != 0) {
        GTEST_SKIP() << "this file system keeps no user attributes here";
    }
    EXPECT_EQ(kit::write_file(name.c_str(), Bytes{1}), kit::WriteOutcome::ok);
    char got[16] = {};
    EXPECT_EQ(getxattr(name.c_str(), "user.kit", got, sizeof got),
              static_cast<ssize_t>(sizeof value));
    EXPECT_STREQ(got, value);
}

TEST(WriteFile, PipesTakeTheBytesAndADescriptorNotOpenCannotBeCreated) {
    const testkit::TempDir dir;
    const Bytes content = testkit::patterned_bytes(1000);
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    // 1000 bytes fit in an empty pipe, so the write can end although nobody reads yet.
    EXPECT_EQ(kit::write_file(("/dev/fd/" + std::to_string(ends[1])).c_str(), content),
              kit::WriteOutcome::ok);
    close(ends[1]);
    Bytes got(2000);
    const ssize_t length = read(ends[0], got.data(), got.size());
    close(ends[0]);
    // A failed read gives -1, which becomes an empty result here and fails the comparison instead
    // of asking for a huge size.
    got.resize(length > 0 ? static_cast<std::size_t>(length) : 0);
    EXPECT_EQ(got, content);

    ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
    EXPECT_EQ(kit::write_file((dir / "fifo").c_str(), content), kit::WriteOutcome::cannot_create)
        << "a FIFO without a reader is refused at once";
    // Opening for reading without blocking succeeds at once even with no writer, and gives
    // write_file the reader it needs.
    const int waiting = open((dir / "fifo").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(waiting, 0);
    // The bytes fit in the pipe's buffer: the write ends before they are read.
    EXPECT_EQ(kit::write_file((dir / "fifo").c_str(), content), kit::WriteOutcome::ok);
    Bytes got_back(2000);
    const ssize_t back = read(waiting, got_back.data(), got_back.size());
    got_back.resize(back > 0 ? static_cast<std::size_t>(back) : 0);
    EXPECT_EQ(got_back, content);
    close(waiting);
    // The write must not put a regular file in the FIFO's place.
    EXPECT_TRUE(fs::is_fifo(dir / "fifo"));

    // Opening and closing a file gives a number that is certainly not in use. Nothing may open
    // another descriptor before the write, or the number would be taken again.
    const int unused = open("/dev/null", O_RDONLY); // the lowest number free
    close(unused);
    EXPECT_EQ(kit::write_file(("/dev/fd/" + std::to_string(unused)).c_str(), content),
              kit::WriteOutcome::cannot_create);
}

} // namespace

#endif
