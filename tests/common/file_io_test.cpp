/*
 * Checks that reading the start of a file and writing a whole file report the right outcome,
 * against files in a temporary folder whose bytes are known.
 */
#include "file_io.h"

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

    // The file is shorter than the buffer: length gives the bytes stored, and the byte after them
    // keeps its old value.
    Bytes large(16, 0);
    read = kit::read_file_prefix((dir / "ten").string().c_str(), large);
    EXPECT_EQ(read.outcome, kit::ReadOutcome::ok);
    EXPECT_EQ(read.length, 10u);
    EXPECT_EQ(large[10], 0);

    read = kit::read_file_prefix((dir / "absent").string().c_str(), large);
    EXPECT_EQ(read.outcome, kit::ReadOutcome::missing);

    read = kit::read_file_prefix(dir.path().string().c_str(), large);
    EXPECT_EQ(read.outcome, kit::ReadOutcome::failed) << "a folder is not a readable file";
}

TEST(WriteFile, ReplacesTheWholeFileAndReportsWhatFailed) {
    const testkit::TempDir dir;
    // The old file is longer than the new content, so a tail left uncut would show in the
    // comparison.
    testkit::write_bytes(dir / "out", testkit::patterned_bytes(100));
    const Bytes content = {1, 2, 3};
    EXPECT_EQ(kit::write_file((dir / "out").string().c_str(), content), kit::WriteOutcome::ok);
    EXPECT_EQ(testkit::read_bytes(dir / "out"), content);

    EXPECT_EQ(kit::write_file((dir / "no" / "out").string().c_str(), content),
              kit::WriteOutcome::cannot_create);
    // /dev/full can be opened but refuses the bytes for lack of space, which separates
    // cannot_write from cannot_create.
    if (std::filesystem::exists("/dev/full")) {
        EXPECT_EQ(kit::write_file("/dev/full", content), kit::WriteOutcome::cannot_write);
    }
}

} // namespace
