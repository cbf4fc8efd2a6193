#include "access.h"
#include "messages.h"
#include "replace.h"

#include "files.h"

#include <gtest/gtest.h>

namespace {

using testkit::Bytes;

TEST(ReadFilePrefix, ReadsAtMostTheBufferAndTellsAMissingFileFromAnUnreadableOne) {
    const testkit::TempDir dir;
    const Bytes content = testkit::patterned_bytes(10);
    testkit::write_bytes(dir / "ten", content);

    Bytes buffer(4, 0);
    auto read = kit::read_file_prefix((dir / "ten").string().c_str(), buffer);
    EXPECT_EQ(read.outcome, kit::ReadOutcome::ok);
    EXPECT_EQ(read.length, 4u);
    EXPECT_EQ(buffer, Bytes(content.begin(), content.begin() + 4));

    Bytes large(16, 0);
    read = kit::read_file_prefix((dir / "ten").string().c_str(), large);
    EXPECT_EQ(read.outcome, kit::ReadOutcome::ok);
    EXPECT_EQ(read.length, 10u);
    EXPECT_EQ(large[10], 0);

    read = kit::read_file_prefix((dir / "absent").string().c_str(), large);
    EXPECT_EQ(read.outcome, kit::ReadOutcome::missing);

    read = kit::read_file_prefix(dir.path().string().c_str(), large);
    EXPECT_EQ(read.outcome, kit::ReadOutcome::cannot_open) << "a folder is not a readable file";

    std::error_code no_links;
    std::filesystem::create_symlink("loop", dir / "loop", no_links);
    if (!no_links) {
        read = kit::read_file_prefix((dir / "loop").string().c_str(), large);
        EXPECT_EQ(read.outcome, kit::ReadOutcome::cannot_open) << "a loop of links may hide a file";
    }
}

TEST(WriteFile, ReplacesTheWholeFileAndReportsWhatFailed) {
    const testkit::TempDir dir;
    testkit::write_bytes(dir / "out", testkit::patterned_bytes(100));
    const Bytes content = {1, 2, 3};
    EXPECT_EQ(kit::write_file((dir / "out").string().c_str(), content), kit::WriteOutcome::ok);
    EXPECT_EQ(testkit::read_bytes(dir / "out"), content);

    EXPECT_EQ(kit::write_file((dir / "no" / "out").string().c_str(), content),
              kit::WriteOutcome::cannot_create);
    if (std::filesystem::exists("/dev/full")) {
        EXPECT_EQ(kit::write_file("/dev/full", content), kit::WriteOutcome::cannot_write);
    }
}

} // namespace

namespace {

namespace fs = std::filesystem;

bool only_these_files(const fs::path& folder, std::size_t count) {
    return static_cast<std::size_t>(
               std::distance(fs::directory_iterator(folder), fs::directory_iterator())) == count;
}

TEST(WriteFile, ReplacesTheFileALinkPointsToAndKeepsTheLink) {
    const testkit::TempDir dir;
    fs::create_directory(dir / "roms");
    testkit::write_bytes(dir / "roms" / "real.rom", testkit::patterned_bytes(10));
    if (std::error_code e; fs::create_symlink("roms/real.rom", dir / "link.rom", e), e) {
        GTEST_SKIP() << "this system makes no symbolic links here";
    }
    const Bytes content = {9, 8, 7};
    EXPECT_EQ(kit::write_file((dir / "link.rom").string().c_str(), content), kit::WriteOutcome::ok);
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
    fs::permissions(dir / "out",
                    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(kit::write_file((dir / "out").string().c_str(), Bytes{1}), kit::WriteOutcome::ok);
    EXPECT_EQ(fs::status(dir / "out").permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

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

TEST(WriteFile, DevicesAreWrittenDirectly) {
    if (!fs::exists("/dev/null")) {
        GTEST_SKIP() << "no /dev/null";
    }
    EXPECT_EQ(kit::write_file("/dev/null", Bytes{1, 2}), kit::WriteOutcome::ok);
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

} // namespace
