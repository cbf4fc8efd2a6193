// Fieldark run as a user runs it: a Gridwright map in a fresh folder, the
// tile words it writes, what it prints and its exit status.
#include "files.h"
#include "map_writer.h"
#include "program_test.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using testkit::Bytes;

// Expected ahead of the summary line of a successful run, whose whole output is compared, so one
// stray character fails the test.
const std::string banner = "Gridwright to Taito F2 map converter.\n";
const std::string usage = "Command syntax is: Fieldark Offset Infile Outfile\n";

// A cell takes 20 bytes after this header: the value in two and 18 more. A cut at header_bytes +
// 20 therefore leaves one whole cell.
constexpr std::size_t header_bytes = 308;

// A Gridwright file of the given dimensions with one cell per value. Every
// header byte but the dimensions, and the 18 bytes after each cell's value,
// are non-zero filler, so that reading anything else shows in the output.
Bytes gridwright_file(std::uint32_t first_dimension, std::uint32_t second_dimension,
                      const std::vector<std::uint16_t>& values) {
    return testkit::gridwright_map(first_dimension, second_dimension, values, true);
}

class FieldarkRun : public testkit::ProgramTest {
  protected:
    FieldarkRun() : ProgramTest(FIELDARK_PATH) {}

    // Puts `map` as map.grd, with no out.bin left from an earlier run.
    void put_map(const Bytes& map) {
        put("map.grd", map);
        // A run that wrote nothing would otherwise pass on the words of the run before. Removing a
        // name that does not exist is no error, so the first call needs no check.
        std::filesystem::remove(dir / "out.bin");
    }

    // Runs a conversion of map.grd into out.bin that must succeed, and returns out.bin.
    Bytes converted(const std::string& offset) {
        const auto result = run({offset, "map.grd", "out.bin"});
        // EXPECT, not ASSERT: the ASSERT macros return without a value, which a function returning
        // Bytes cannot do.
        EXPECT_EQ(result.status, 0);
        Bytes words = get("out.bin");
        // The count comes from the file itself, so the message has to agree with what was written:
        // 6 bytes need "3 tile words (6 bytes)", 2 bytes "1 tile word (2 bytes)", and an empty
        // file "0 tile words (0 bytes)".
        const std::size_t cells = words.size() / 2;
        EXPECT_EQ(result.output, banner + "Wrote " + std::to_string(cells) + " tile word" +
                                     (cells == 1 ? "" : "s") + " (" + std::to_string(words.size()) +
                                     " bytes) to out.bin.\n");
        return words;
    }
};

TEST_F(FieldarkRun, AddsTheOffsetToTheLowByteWithoutCarryAndPutsTheHighByteFirst) {
    // The offset counts modulo 256, whatever its length or sign. 0xFE + 3 is 0x101, which leaves
    // 0x01 and does not touch the high byte 0x02. -257 acts as 255, so 0x34 becomes 0x33;
    // 4294967297 is 2^32 + 1 and acts as 1; the 30-digit number leaves 210, which is 0xD2; -0X1FF
    // is -511 and acts as 1.
    const struct {
        const char* offset;
        std::uint16_t value;
        Bytes word;
    } cases[] = {
        {"16", 0x1234, {0x12, 0x44}},
        {"3", 0x02FE, {0x02, 0x01}},
        {"-1", 0x0100, {0x01, 0xFF}},
        {"0", 0x1234, {0x12, 0x34}},
        {"256", 0x1234, {0x12, 0x34}},
        {"-257", 0x1234, {0x12, 0x33}},
        {"4294967297", 0x1234, {0x12, 0x35}},
        {"123456789012345678901234567890", 0x1200, {0x12, 0xD2}},
        {" +16\t", 0x1234, {0x12, 0x44}},
        {"0x10", 0x1234, {0x12, 0x44}},
        {"-0X1FF", 0x1234, {0x12, 0x35}},
    };
    for (const auto& c : cases) {
        put_map(gridwright_file(1, 1, {c.value}));
        EXPECT_EQ(converted(c.offset), c.word) << "offset \"" << c.offset << '"';
    }
}

TEST_F(FieldarkRun, ConvertsTheFirstCellsOfTheProductOfTheDimensionsOnly) {
    // Twelve values stand behind dimensions of 4 x 2, so the last four, from 0x7777 on, must not
    // reach the output.
    put_map(gridwright_file(4, 2,
                            {0x0001, 0x0102, 0x02FF, 0x1234, 0xABCD, 0x00FB, 0xFFFF, 0x8000, 0x7777,
                             0x6666, 0x5555, 0x4444}));
    // The sixth cell shows the wrap: 0x00FB + 5 would be 0x0100 with a carry, but the word stays
    // 0x0000. Likewise 0xFFFF gives 0xFF04.
    EXPECT_EQ(converted("5"), (Bytes{0x00, 0x06, 0x01, 0x07, 0x02, 0x04, 0x12, 0x39, 0xAB, 0xD2,
                                     0x00, 0x00, 0xFF, 0x04, 0x80, 0x05}));
}

TEST_F(FieldarkRun, ArgumentsAfterTheThirdPrintTheUsageLineAndTouchNothing) {
    // The map is a good one and the first three arguments would do by themselves, so the surplus
    // arguments are the reason for the refusal.
    put_map(gridwright_file(2, 1, {0x1234, 0x5678}));
    expect_refused({{"five",
                     {"1", "map.grd", "out.bin", "extra.bin", "more"},
                     "Command syntax is: Fieldark Offset Infile Outfile\n"}},
                   banner);
}

TEST_F(FieldarkRun, AMapWithADimensionOfZeroGivesAnEmptyOutfile) {
    for (const auto& [first, second] : {std::pair{0u, 7u}, std::pair{7u, 0u}, std::pair{0u, 0u}}) {
        put_map(gridwright_file(first, second, {0x1234, 0x5678}));
        // This has to follow put_map, which removes out.bin. The 64 old bytes must be gone
        // afterwards, so a run with no cells still has to empty an existing outfile.
        put("out.bin", testkit::patterned_bytes(64));
        EXPECT_EQ(converted("9"), Bytes{}) << first << " x " << second;
    }
}

TEST_F(FieldarkRun, CellsTheFileDoesNotHoldAreZero) {
    // The header keeps saying 3 x 1 in each case below, however few of the cells the shortened
    // file still holds.
    const Bytes full = gridwright_file(3, 1, {0x1234, 0x5678, 0x9ABC});
    const struct {
        const char* what;
        // The third value lies at bytes 40 and 41 of the cell area. 42 bytes just include it; 41
        // cut it in half, and the lone low byte 0xBC is dropped rather than used. A missing cell
        // counts as 0x0000, so the offset 1 turns it into 0x00, 0x01.
        std::size_t cell_area_bytes; // bytes left after the header
        Bytes words;
    } cases[] = {
        {"all three cells", 60, {0x12, 0x35, 0x56, 0x79, 0x9A, 0xBD}},
        {"the last cell's value without the rest of the cell",
         42,
         {0x12, 0x35, 0x56, 0x79, 0x9A, 0xBD}},
        {"an odd trailing byte, the last cell's low byte",
         41,
         {0x12, 0x35, 0x56, 0x79, 0x00, 0x01}},
        {"one whole cell", 20, {0x12, 0x35, 0x00, 0x01, 0x00, 0x01}},
        {"the header only", 0, {0x00, 0x01, 0x00, 0x01, 0x00, 0x01}},
    };
    for (const auto& c : cases) {
        const auto end =
            full.begin() + static_cast<std::ptrdiff_t>(header_bytes + c.cell_area_bytes);
        put_map(Bytes(full.begin(), end));
        EXPECT_EQ(converted("1"), c.words) << c.what;
    }
}

// A map of no cells writes an empty word file: the write of 0 bytes is a
// whole, flushed file like any other (and passes no null pointer on).
TEST_F(FieldarkRun, AMapOfNoCellsWritesAnEmptyFile) {
    for (const auto& [columns, rows] : {std::pair{0u, 0u}, std::pair{5u, 0u}, std::pair{0u, 7u}}) {
        put_map(gridwright_file(columns, rows, {0x1234}));
        EXPECT_EQ(converted("0"), Bytes{}) << columns << " x " << rows;
        // put_map removed any earlier out.bin, so the file found here was made by this run.
        EXPECT_TRUE(std::filesystem::exists(dir / "out.bin"));
    }
}

TEST_F(FieldarkRun, ConvertsAMapOfExactly16384CellsFromALongerFile) {
    // One value more than 128 x 128 needs, so the file goes on past the last cell to convert.
    std::vector<std::uint16_t> values(16385);
    for (std::size_t i = 0; i < values.size(); ++i) {
        // The first 16384 values run from 3 to 65535 in steps of 4 and are all different, so a
        // skipped or swapped cell shows. The extra one, 65539, wraps to 3.
        values[i] = static_cast<std::uint16_t>(i * 4 + 3);
    }
    put_map(gridwright_file(128, 128, values));
    const Bytes words = converted("0");
    // ASSERT, because the loop below would index past the end of a shorter output.
    ASSERT_EQ(words.size(), 32768u);
    for (std::size_t i = 0; i < 16384; ++i) {
        ASSERT_EQ(words[2 * i], values[i] >> 8) << "cell " << i;
        ASSERT_EQ(words[2 * i + 1], values[i] & 0xFF) << "cell " << i;
    }
}

TEST_F(FieldarkRun, NamesLongerThan31CharactersAreUsedWhole) {
    const std::string infile(120, 'm');
    const std::string outfile = std::string(120, 'o') + ".bin";
    put(infile, gridwright_file(1, 1, {0x1234}));
    // Called directly, since converted() is tied to the names map.grd and out.bin.
    const auto result = run({"0", infile, outfile});
    EXPECT_EQ(result.output, banner + "Wrote 1 tile word (2 bytes) to " + outfile + ".\n");
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(get(outfile), (Bytes{0x12, 0x34}));
}

TEST_F(FieldarkRun, AMapThatCannotBeUsedIsRefusedAndNothingIsWritten) {
    const std::string long_name = std::string(100, 'x') + ".grd";
    // The counts sit on the edges: 5 x 3277 is 16385, one over the limit; 65536 x 65536 is 2^32,
    // which is 0 in 32 bits; and (2^32 - 1) squared still fits in 64 bits, so it can be printed
    // exactly. These files hold one value or none, so the refusal must come from the header's
    // dimensions.
    const struct {
        const char* infile;
        Bytes content;
    } maps[] = {
        {"map.grd", gridwright_file(1, 1, {0x1234})},
        {"empty.grd", Bytes{}},
        {"short.grd", testkit::patterned_bytes(307)},
        {"big.grd", gridwright_file(5, 3277, {0x1234})},
        {"wide.grd", gridwright_file(65536, 65536, {})},
        {"huge.grd", gridwright_file(0xFFFFFFFF, 0xFFFFFFFF, {})},
    };
    for (const auto& map : maps) {
        put(map.infile, map.content);
    }
    std::filesystem::create_directory(dir / "folder.grd");
    put("out.bin", testkit::patterned_bytes(16));
    // The "none" case names a map that does not exist and still expects the complaint about the
    // number, so the offset is judged before the map is opened. "./map.grd" spells the infile
    // differently, so comparing the two names as text would not be enough.
    std::vector<testkit::Refusal> refusals = {
        {"a missing map", {"0", "absent.grd", "out.bin"}, "Unable to open absent.grd\n"},
        {"letters after the digits", {" +16x", "map.grd", "out.bin"}, " +16x is not a number.\n"},
        {"no digits", {"none", "absent.grd", "out.bin"}, "none is not a number.\n"},
        {"an empty offset", {"", "map.grd", "out.bin"}, " is not a number.\n"},
        {"the map as the outfile",
         {"0", "map.grd", "./map.grd"},
         "map.grd and ./map.grd are the same file.\n"},
        {"a missing map of a long name",
         {"0", long_name, "out.bin"},
         "Unable to open " + long_name + "\n"},
        {"a map that is a folder", {"0", "folder.grd", "out.bin"}, "Unable to read folder.grd\n"},
        {"an empty file", {"0", "empty.grd", "out.bin"}, "empty.grd is an invalid file.\n"},
        {"a file one byte short of a header",
         {"0", "short.grd", "out.bin"},
         "short.grd is an invalid file.\n"},
        {"one cell more than fit",
         {"0", "big.grd", "out.bin"},
         "big.grd has 16385 cells; at most 16384 fit.\n"},
        {"a count that wraps to 0 in 32 bits",
         {"0", "wide.grd", "out.bin"},
         "wide.grd has 4294967296 cells; at most 16384 fit.\n"},
        {"the largest dimensions",
         {"0", "huge.grd", "out.bin"},
         "huge.grd has 18446744065119617025 cells; at most 16384 fit.\n"},
    };
    // A file of the kernel's that measures more bytes than a read delivers.
    const std::string short_reading = "/sys/devices/system/cpu/online";
    // With an error code, file_size reports a missing file instead of throwing, and the case is
    // then left out on systems without this path.
    std::error_code error;
    const auto measured = std::filesystem::file_size(short_reading, error);
    if (!error && measured >= header_bytes &&
        measured > testkit::read_bytes(short_reading).size()) {
        refusals.push_back({"a map that reads shorter than it measures",
                            {"0", short_reading, "out.bin"},
                            "Unable to read " + short_reading + "\n"});
    }
    expect_refused(refusals, banner);
}

TEST_F(FieldarkRun, AnOutfileThatCannotBeCreatedOrWrittenIsReported) {
    put("map.grd", gridwright_file(1, 1, {0x1234}));
    std::vector<testkit::Refusal> refusals = {
        {"a missing folder",
         {"0", "map.grd", "absent/out.bin"},
         "Unable to create absent/out.bin\n"},
    };
    // On Linux this device can be opened, but writes to it fail for lack of space, which separates
    // a failed write from a failed create.
    if (std::filesystem::exists("/dev/full")) {
        refusals.push_back(
            {"a full device", {"0", "map.grd", "/dev/full"}, "Unable to write /dev/full\n"});
    }
    expect_refused(refusals, banner);
    // A missing folder is reported, not made on the way.
    EXPECT_FALSE(std::filesystem::exists(dir / "absent"));
}

TEST_F(FieldarkRun, FewerThanThreeArgumentsPrintTheUsageLine) {
    put("map.grd", gridwright_file(1, 1, {0x1234}));
    // With the four or more arguments refused elsewhere, these counts of 0, 1 and 2 leave exactly
    // three as the accepted number.
    expect_refused({{"no arguments", {}, usage},
                    {"an offset only", {"0"}, usage},
                    {"no outfile", {"0", "map.grd"}, usage}},
                   banner);
}

} // namespace
