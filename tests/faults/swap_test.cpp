// Another user who owns a folder on a ROM's path swaps that folder with a
// link to root's own folder while root runs a converter on the ROM, over and
// over. Each run resolves the ROM's name once and works in the folder it
// found then: root's file never takes the other user's bytes nor becomes
// theirs, and root's bytes never land in the other user's folder. Needs root
// and Linux; CI runs it as root (see the races step).
#include "files.h"
#include "pcx_writer.h"
#include "run.h"

#include "same_file.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#ifdef __linux__
#include <fcntl.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

namespace fs = std::filesystem;
using testkit::Bytes;

#ifdef __linux__

constexpr uid_t stranger = 65534;
constexpr std::size_t rom_size = 524288;
constexpr std::size_t cells_end = 4096; // past the art's cells, the preloaded bytes stay

Bytes art() {
    Bytes pixels(32 * 16);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        pixels[i] = static_cast<std::uint8_t>(i * 5 + 1);
    }
    std::array<std::uint8_t, 768> palette{};
    return testkit::pcx_256(32, 16, pixels, palette);
}

// The bytes of the file `name` in the folder open as `folder`, with its owner.
Bytes bytes_at(int folder, const char* name, struct stat& status) {
    const int file = openat(folder, name, O_RDONLY | O_NOFOLLOW);
    Bytes bytes(rom_size + 1);
    ssize_t got = -1;
    if (file >= 0 && fstat(file, &status) == 0) {
        got = pread(file, bytes.data(), bytes.size(), 0);
    }
    if (file >= 0) {
        close(file);
    }
    bytes.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    return bytes;
}

bool same_tail(const Bytes& bytes, const Bytes& original) {
    return bytes.size() == original.size() &&
           std::equal(bytes.begin() + cells_end, bytes.end(), original.begin() + cells_end);
}

TEST(FolderSwap, AFolderSwappedForALinkDuringARunChangesNothing) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "the swap is between another user's folder and root's own: needs root";
    }
    const testkit::TempDir dir;
    fs::permissions(dir.path(),
                    fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    const fs::path mine = dir / "mine";
    const fs::path theirs = dir / "att";
    fs::create_directory(mine);
    fs::permissions(mine, fs::perms::owner_all);
    fs::create_directories(theirs / "sub");
    const Bytes my_bytes = testkit::patterned_bytes(rom_size, 1);
    const Bytes their_bytes = testkit::patterned_bytes(rom_size, 2);
    testkit::write_bytes(mine / "rom.bin", my_bytes);
    fs::permissions(mine / "rom.bin", fs::perms::owner_read | fs::perms::owner_write);
    testkit::write_bytes(theirs / "sub" / "rom.bin", their_bytes);
    testkit::write_bytes(dir / "art.pcx", art());
    fs::create_symlink(mine, theirs / "link");
    for (const fs::path& path :
         {theirs, theirs / "sub", theirs / "sub" / "rom.bin", theirs / "link"}) {
        ASSERT_EQ(lchown(path.c_str(), stranger, stranger), 0) << path;
    }
    const int my_folder = open(mine.c_str(), O_RDONLY | O_DIRECTORY);
    const int their_folder = open((theirs / "sub").c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(my_folder, 0);
    ASSERT_GE(their_folder, 0);

    const std::string sub = (theirs / "sub").string();
    const std::string link = (theirs / "link").string();
    const pid_t swapper = fork();
    if (swapper == 0) {
        if (setgid(stranger) != 0 || setuid(stranger) != 0) {
            _exit(2);
        }
        for (;;) {
            syscall(SYS_renameat2, AT_FDCWD, sub.c_str(), AT_FDCWD, link.c_str(), RENAME_EXCHANGE);
        }
    }
    ASSERT_GT(swapper, 0);

    const std::string rom = (theirs / "sub" / "rom.bin").string();
    int mixed = 0;
    for (int run = 0; run < 200 && mixed == 0; ++run) {
        testkit::run_program(CHIPARK_PATH, {"0", "art.pcx", rom}, dir.path());
        struct stat my_status {};
        struct stat their_status {};
        const Bytes now_mine = bytes_at(my_folder, "rom.bin", my_status);
        const Bytes now_theirs = bytes_at(their_folder, "rom.bin", their_status);
        if (!same_tail(now_mine, my_bytes) || my_status.st_uid != 0 ||
            (my_status.st_mode & 0777) != 0600) {
            ADD_FAILURE() << "run " << run << ": root's file took another's bytes or owner";
            ++mixed;
        }
        if (!same_tail(now_theirs, their_bytes) || their_status.st_uid != stranger) {
            ADD_FAILURE() << "run " << run << ": the other user's file took root's bytes";
            ++mixed;
        }
    }
    kill(swapper, SIGKILL);
    waitpid(swapper, nullptr, 0);
    close(my_folder);
    close(their_folder);
    fs::remove_all(dir / "att");
}

// A folder mounted a second time is the same folder: a name not there yet is
// one file under both mounts.
TEST(BindMount, ANameNotThereYetIsOneFileThroughEitherMountOfItsFolder) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "a bind mount needs root";
    }
    const testkit::TempDir dir;
    fs::create_directory(dir / "src");
    fs::create_directory(dir / "mnt");
    if (mount((dir / "src").c_str(), (dir / "mnt").c_str(), nullptr, MS_BIND, nullptr) != 0) {
        GTEST_SKIP() << "this machine allows no bind mount here";
    }
    const std::string first = (dir / "src" / "a.rom").string();
    const std::string second = (dir / "mnt" / "a.rom").string();
    const kit::RunFile files[] = {{first.c_str(), kit::FileRole::output},
                                  {second.c_str(), kit::FileRole::output}};
    EXPECT_TRUE(kit::find_same_files(files).has_value());
    umount((dir / "mnt").c_str());
}

#endif

} // namespace
