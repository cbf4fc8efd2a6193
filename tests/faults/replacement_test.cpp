// Replacing an output through a temporary file, where the file system makes
// it hard: names near the length limit, and links that lead nowhere.
#include "access.h"
#include "messages.h"
#include "replace.h"

#include "files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;
using testkit::Bytes;

// Links are made by the tests themselves, which Windows lets only a
// privileged user do; and Windows limits a whole path, not only a name.
#ifdef _WIN32
#define SKIP_ON_WINDOWS(why) GTEST_SKIP() << why
#else
#define SKIP_ON_WINDOWS(why)
#endif

// Counts only what lies directly in the folder: a subfolder or a link is one entry, whatever it
// holds or leads to.
std::size_t entries_in(const fs::path& folder) {
    return static_cast<std::size_t>(
        std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

TEST(Replacement, ANameNearTheFileSystemsLimitIsCreatedAndReplaced) {
    SKIP_ON_WINDOWS("a path of more than 260 characters needs long paths enabled");
    const testkit::TempDir dir;
    // Common file systems allow 255 bytes in a name, so 250 leaves five to spare: a temporary name
    // made by adding a longer suffix to this one would be refused.
    const fs::path target = dir / std::string(250, 'r');
    const Bytes first = testkit::patterned_bytes(100, 1);
    // Shorter than the first content, so writing over the old file without truncating it would
    // leave 50 old bytes at the end and fail the comparison.
    const Bytes second = testkit::patterned_bytes(50, 2);
    ASSERT_EQ(kit::write_file(target.string().c_str(), first), kit::WriteOutcome::ok);
    EXPECT_EQ(testkit::read_bytes(target), first);
    ASSERT_EQ(kit::write_file(target.string().c_str(), second), kit::WriteOutcome::ok);
    EXPECT_EQ(testkit::read_bytes(target), second);
    EXPECT_EQ(entries_in(dir.path()), 1u) << "no temporary file is left behind";
}

TEST(Replacement, ALoopOfLinksCannotBeCreatedAndStaysALoop) {
    SKIP_ON_WINDOWS("symbolic links need a privilege");
    const testkit::TempDir dir;
    // Link targets are relative to the link's own folder, so a.rom leads to b.rom and back; a link
    // may be made before its target exists.
    fs::create_symlink("b.rom", dir / "a.rom");
    fs::create_symlink("a.rom", dir / "b.rom");
    EXPECT_EQ(kit::write_file((dir / "a.rom").string().c_str(), Bytes{1, 2}),
              kit::WriteOutcome::cannot_create);
    EXPECT_TRUE(fs::is_symlink(dir / "a.rom"));
    EXPECT_TRUE(fs::is_symlink(dir / "b.rom"));
    EXPECT_EQ(entries_in(dir.path()), 2u);
}

TEST(Replacement, ALinkToAFileNotYetMadeCreatesItAndStays) {
    SKIP_ON_WINDOWS("symbolic links need a privilege");
    const testkit::TempDir dir;
    fs::create_directory(dir / "roms");
    fs::create_symlink("roms/new.rom", dir / "link.rom");
    const Bytes content = {7, 8, 9};
    EXPECT_EQ(kit::write_file((dir / "link.rom").string().c_str(), content), kit::WriteOutcome::ok);
    // A rename onto the link's own name would have put a regular file in its place.
    EXPECT_TRUE(fs::is_symlink(dir / "link.rom"));
    EXPECT_EQ(testkit::read_bytes(dir / "roms" / "new.rom"), content);
    EXPECT_EQ(entries_in(dir / "roms"), 1u);
}

TEST(Replacement, ANameWithoutAFileNameCannotBeCreated) {
    const testkit::TempDir dir;
    // The empty last part leaves a trailing separator, so the second name ends in a folder that
    // does not exist.
    for (const std::string& name : {std::string(), (dir / "absent" / "").string()}) {
        SCOPED_TRACE("\"" + name + "\"");
        EXPECT_EQ(kit::write_file(name.c_str(), Bytes{1}), kit::WriteOutcome::cannot_create);
    }
    // Zero also shows that the folder "absent" was not made on the way.
    EXPECT_EQ(entries_in(dir.path()), 0u);
}

} // namespace
