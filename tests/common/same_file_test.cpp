/*
 * Checks how a run's files are compared before any is written, and the lines printed when
 * something about them is wrong. The table test lays out one folder, turns each row's names into
 * full paths, hands them with their roles to `find_same_files` and compares the pair of positions
 * it returns. The later tests give descriptor aliases to the same function, then pass its result
 * and other outcomes to `report_failure`. Tests of messages capture standard output, and each
 * capture has to be fetched before the next one starts.
 */
#include "messages.h"
#include "same_file.h"

#include "files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <utility>

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using kit::FileRole;

constexpr FileRole in = FileRole::input;
constexpr FileRole out = FileRole::output;

struct Named {
    std::string name; // below the test's folder, unless it starts with a slash
    FileRole role;
};

struct SameFileCase {
    const char* what;
    // The order counts, because `same` refers to these entries by position.
    std::vector<Named> files;
    // Zero-based positions in `files`, the lower one first; empty when no pair is to be found.
    std::optional<std::pair<std::size_t, std::size_t>> same;
    bool needs_links = false;
};

// The folder of every case: two files, a hard link to the first, a symbolic
// link to it, a link to a name not there yet, and a folder.
void lay_out(const fs::path& dir, bool with_links) {
    // Both files hold ten bytes, so equal size alone must not make them one file.
    testkit::write_bytes(dir / "a.rom", testkit::patterned_bytes(10, 1));
    testkit::write_bytes(dir / "b.rom", testkit::patterned_bytes(10, 2));
    fs::create_directory(dir / "sub");
    // The hard link comes after `a.rom` and `sub`, since both have to exist before it can be made.
    fs::create_hard_link(dir / "a.rom", dir / "sub" / "hard.rom");
    if (with_links) {
        // A relative target is resolved from the folder that holds the link, so this leads to
        // `a.rom` in `dir` whatever the working directory is.
        fs::create_symlink("a.rom", dir / "soft.rom");
        // The target is left uncreated on purpose: the link exists, but following it ends at a
        // name with no file.
        fs::create_symlink("sub/new.rom", dir / "dangling.rom");
        fs::create_symlink("sub", dir / "folder_link");
    }
}

// Rows with several matches fix which pair wins: the lowest first position, then the lowest
// second. With b, a, b, a the pairs are (0, 2) and (1, 3), and (0, 2) is expected. With b, a, new,
// a, b the pair (1, 3) is complete sooner, yet (0, 4) is expected because its first position is
// lower. In `sub/./x/../new.rom` the folder `x` does not exist, so the system cannot resolve that
// path as it stands and the spelling itself has to be reduced.
const SameFileCase cases[] = {
    {"an input replaced by the output", {{"a.rom", in}, {"a.rom", out}}, {{0, 1}}},
    {"two outputs", {{"a.rom", out}, {"a.rom", out}}, {{0, 1}}},
    {"two inputs may be one file", {{"a.rom", in}, {"a.rom", in}}, std::nullopt},
    {"different files", {{"a.rom", in}, {"b.rom", out}}, std::nullopt},
    {"a hard link is the same file", {{"a.rom", in}, {"sub/hard.rom", out}}, {{0, 1}}},
    {"another spelling of the name", {{"sub/../a.rom", in}, {"./a.rom", out}}, {{0, 1}}},
    {"names not there yet, spelt differently",
     {{"sub/new.rom", out}, {"sub/./x/../new.rom", out}},
     {{0, 1}}},
    {"different names not there yet", {{"new1.rom", out}, {"new2.rom", out}}, std::nullopt},
    {"a file not there yet and one that is", {{"a.rom", in}, {"new.rom", out}}, std::nullopt},
    {"the first pair by the first file, then the second",
     {{"b.rom", in}, {"a.rom", out}, {"b.rom", out}, {"a.rom", out}},
     {{0, 2}}},
    {"the names after the first pair do not matter",
     {{"b.rom", in}, {"a.rom", out}, {"new.rom", out}, {"a.rom", out}, {"b.rom", out}},
     {{0, 4}}},
    {"devices are written twice without harm",
     {{"/dev/null", in}, {"/dev/null", out}, {"/dev/null", out}},
     std::nullopt},
    {"empty names name no file", {{"", out}, {"", out}}, std::nullopt},
    {"a link and its file", {{"soft.rom", in}, {"a.rom", out}}, {{0, 1}}, true},
    {"a link to a file not there yet and that file",
     {{"dangling.rom", out}, {"sub/new.rom", out}},
     {{0, 1}},
     true},
    {"a file through a linked folder",
     {{"folder_link/hard.rom", out}, {"a.rom", in}},
     {{0, 1}},
     true},
    {"a name not there yet through a linked folder",
     {{"folder_link/new.rom", out}, {"sub/new.rom", out}},
     {{0, 1}},
     true},
};

// An empty name stays empty, because joining it to `dir` would name the folder instead and spoil
// the row on empty names. A name with a leading slash is kept too, so `/dev/null` stays the
// device, while `sub/new.rom` goes below `dir`.
std::string path_of(const fs::path& dir, const std::string& name) {
    return name.empty() || name[0] == '/' ? name : (dir / name).string();
}

TEST(SameFile, FindsTheFirstPairThatIsOneFileWhenOneOfThemIsWritten) {
    const testkit::TempDir dir;
#ifdef _WIN32
    const bool with_links = false; // symbolic links need a privilege on Windows
#else
    const bool with_links = true;
#endif
    lay_out(dir.path(), with_links);
    for (const SameFileCase& c : cases) {
        // Rows that the platform cannot set up are passed over. The device row is recognised by
        // its first name, so every row needs at least one file.
        if ((c.needs_links && !with_links) ||
            (!fs::exists("/dev/null") && c.files[0].name == "/dev/null")) {
            continue;
        }
        SCOPED_TRACE(c.what);
        // All the names are stored before the first `c_str()` is taken below. Filling both vectors
        // in one loop could move the strings as `names` grows and leave earlier pointers dangling.
        std::vector<std::string> names;
        for (const Named& file : c.files) {
            names.push_back(path_of(dir.path(), file.name));
        }
        std::vector<kit::RunFile> files;
        for (std::size_t i = 0; i < names.size(); ++i) {
            files.push_back({names[i].c_str(), c.files[i].role});
        }
        const std::optional<kit::FilePair> same = kit::find_same_files(files);
        // This has to be an ASSERT: the lines below dereference `c.same`, which is only valid once
        // both are known to hold a pair or both to be empty.
        ASSERT_EQ(same.has_value(), c.same.has_value());
        if (same) {
            EXPECT_EQ(same->first, c.same->first);
            EXPECT_EQ(same->second, c.same->second);
        }
    }
    // The folder is shared by all rows, so a name created while one row is compared would change
    // what later rows test. None of these is made by `lay_out`.
    for (const char* name : {"sub/new.rom", "new.rom", "new1.rom", "new2.rom"}) {
        EXPECT_FALSE(fs::exists(dir / name)) << name << " is not created";
    }
}

#ifdef _WIN32
// Neither file exists, so there is no file identity to compare and only the names can show that
// `NEW.ROM` and `new.rom` would become one file.
TEST(SameFile, NamesNotThereYetAreOneFileWhateverTheirCaseOnWindows) {
    const testkit::TempDir dir;
    const std::string upper = (dir / "NEW.ROM").string();
    const std::string lower = (dir / "new.rom").string();
    const kit::RunFile files[] = {{upper.c_str(), out}, {lower.c_str(), out}};
    EXPECT_TRUE(kit::find_same_files(files).has_value());
}
#endif

// `descriptor_alias` gives -1 for a name that is no alias. On Windows that holds for all of these
// names; elsewhere they must give a descriptor of 1 or more.
TEST(SameFile, DescriptorAliasesAreWrittenWithoutReplacingAnything) {
    for (const char* name : {"/dev/stdout", "/dev/stderr", "/dev/fd/1", "/proc/self/fd/2"}) {
        SCOPED_TRACE(name);
#ifdef _WIN32
        EXPECT_EQ(kit::descriptor_alias(name), -1);
#else
        EXPECT_GE(kit::descriptor_alias(name), 1);
        const kit::RunFile files[] = {{name, out}, {name, out}};
        EXPECT_FALSE(kit::find_same_files(files).has_value());
#endif
    }
    // Near misses: a device that is no descriptor, a descriptor folder followed by a letter or by
    // nothing, and a bare word without its folder.
    for (const char* name : {"/dev/null", "/dev/fd/x", "/dev/fd/", "stdout"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(kit::descriptor_alias(name), -1);
    }
}

#ifndef _WIN32
// A descriptor alias stands for what its descriptor has open: a regular
// file is that file, a pipe is nothing that can be overwritten.
TEST(SameFile, ADescriptorAliasOfARegularFileIsThatFile) {
    const testkit::TempDir dir;
    testkit::write_bytes(dir / "art.pcx", testkit::patterned_bytes(10));
    const std::string art = (dir / "art.pcx").string();
    // The descriptor stays open through the loop, as its alias leads to the file only while it is
    // open. Its number is not known beforehand, so the names are built from it: 5 would give
    // `/dev/fd/5`.
    const int file = open(art.c_str(), O_RDWR);
    ASSERT_GE(file, 0);
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    for (const std::string& prefix : {std::string("/proc/self/fd/"), std::string("/dev/fd/")}) {
        SCOPED_TRACE(prefix);
        const std::string alias = prefix + std::to_string(file);
        const kit::RunFile same[] = {{art.c_str(), in}, {alias.c_str(), out}};
        const std::optional<kit::FilePair> found = kit::find_same_files(same);
        ASSERT_TRUE(found.has_value());
        // With two files the only possible pair is 0 and 1, so the second position settles it.
        EXPECT_EQ(found->second, 1u);
        // `ends[1]` is the end of the pipe that is written to.
        const std::string piped = prefix + std::to_string(ends[1]);
        const kit::RunFile pipes[] = {{piped.c_str(), out}, {piped.c_str(), out}};
        EXPECT_FALSE(kit::find_same_files(pipes).has_value());
    }
    close(ends[0]);
    close(ends[1]);
    close(file);
}
#endif

TEST(SameFile, TheMessageNamesBothFilesAsTyped) {
    const testkit::TempDir dir;
    testkit::write_bytes(dir / "art.pcx", testkit::patterned_bytes(10));
    const std::string typed = (dir / "art.pcx").string();
    // Joining paths does not normalise them, so the `.` stays in the text. The two spellings
    // differ, and the message can only match if each is printed as given.
    const std::string again = (dir / "." / "art.pcx").string();
    const kit::RunFile files[] = {{typed.c_str(), in}, {again.c_str(), out}};
    testing::internal::CaptureStdout();
    EXPECT_TRUE(kit::report_failure(kit::find_same_files(files), files));
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              typed + " and " + again + " are the same file.\n");

    // Without a pair, `report_failure` returns false and prints nothing.
    const kit::RunFile distinct[] = {{typed.c_str(), in}, {"/dev/null", out}};
    testing::internal::CaptureStdout();
    EXPECT_FALSE(kit::report_failure(kit::find_same_files(distinct), distinct));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

// Five calls give four lines, since a lock that was obtained prints nothing and carries no name.
// An empty argument still gets its line, which then starts with the space.
TEST(Messages, ArgumentsAndLocksAreReportedInOneLine) {
    testing::internal::CaptureStdout();
    kit::report_not_number("0x2000x");
    kit::report_not_number("");
    kit::report(kit::FileMessage::unable_to_lock, "tiles.rom");
    EXPECT_TRUE(kit::report_failure(kit::LockOutcome{false, "rom2.bin"}));
    EXPECT_FALSE(kit::report_failure(kit::LockOutcome{true, nullptr}));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "0x2000x is not a number.\n"
                                                      " is not a number.\n"
                                                      "Unable to lock tiles.rom\n"
                                                      "Unable to lock rom2.bin\n");
}

// A name is shown with its control characters and bidirectional controls
// escaped, so that a message stays one line in its own order; every other
// byte, backslashes and UTF-8 (the controls' neighbours too) included, is kept.
TEST(Messages, ANameIsShownOnOneLineWhateverItHolds) {
    // The explicit length of 5 keeps the NUL and the `x` after it, where a plain literal would end
    // at `nul`. Bidirectional controls are escaped byte by byte: U+202E is E2 80 AE, shown as
    // `\xe2\x80\xae`. The last row ends in the first two bytes of such a sequence, which must be
    // kept as they are.
    const std::pair<std::string, std::string> names[] = {
        {"no\nsuch.pcx", "no\\nsuch.pcx"},
        {"tab\there", "tab\\there"},
        {"cr\r", "cr\\r"},
        {std::string("nul\0x", 5), "nul\\x00x"},
        {"bell\x01\x1f\x7f", "bell\\x01\\x1f\\x7f"},
        {"C:\\roms\\ない.pcx", "C:\\roms\\ない.pcx"},
        {"evil\u202Egnp.rom", "evil\\xe2\\x80\\xaegnp.rom"},
        {"\u202A\u202B\u202C\u202D",
         "\\xe2\\x80\\xaa\\xe2\\x80\\xab\\xe2\\x80\\xac\\xe2\\x80\\xad"},
        {"\u2066a\u2067b\u2068c\u2069",
         "\\xe2\\x81\\xa6a\\xe2\\x81\\xa7b\\xe2\\x81\\xa8c\\xe2\\x81\\xa9"},
        {"\u2029\u202F\u2065\u206A\xe2\x80", "\u2029\u202F\u2065\u206A\xe2\x80"},
    };
    for (const auto& [name, shown] : names) {
        SCOPED_TRACE(shown);
        EXPECT_EQ(kit::printable_name(name), shown);
        testing::internal::CaptureStdout();
        // Both printing functions have to apply the same escaping as `printable_name`, so a name
        // cannot break a line through either.
        kit::report(kit::FileMessage::unable_to_open, name);
        kit::report_same_file(name, name);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "Unable to open " + shown + "\n" + shown +
                                                              " and " + shown +
                                                              " are the same file.\n");
    }
}

// The one rule for inputs: not there, or not to be opened, is "Unable to
// open"; there but no file to read, or not read whole, is "Unable to read".
TEST(Messages, AReadThatFailedIsReportedByTheOneRuleForInputs) {
    const std::pair<kit::ReadOutcome, std::string> outcomes[] = {
        {kit::ReadOutcome::ok, ""},
        {kit::ReadOutcome::missing, "Unable to open in.bin\n"},
        {kit::ReadOutcome::cannot_open, "Unable to open in.bin\n"},
        {kit::ReadOutcome::not_a_file, "Unable to read in.bin\n"},
        {kit::ReadOutcome::failed, "Unable to read in.bin\n"},
        {kit::ReadOutcome::too_large, "Unable to read in.bin\n"},
        {kit::ReadOutcome::out_of_memory, "There is not enough memory to read in.bin.\n"},
    };
    for (const auto& [outcome, message] : outcomes) {
        testing::internal::CaptureStdout();
        // The return value and the text go together: only `ok` gives false, and only `ok` prints
        // nothing.
        EXPECT_EQ(kit::report_failure(outcome, "in.bin"), outcome != kit::ReadOutcome::ok);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), message);
    }
}

} // namespace
