// Fieldark run as a user runs it: a Gridwright map in a fresh folder, the
// tile words it writes, what it prints and its exit status.
#include "files.h"
#include "map_writer.h"
#include "run.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace {

using testkit::Bytes;

const std::string banner = "Gridwright to Taito F2 map converter.\n";
const std::string usage = "Command syntax is: Fieldark Offset Infile Outfile\n";

constexpr std::size_t header_bytes = 308;
constexpr std::size_t cell_bytes = 20;

// A Gridwright file of the given dimensions with one cell per value. Every
// header byte but the dimensions, and the 18 bytes after each cell's value,
// are non-zero filler, so that reading anything else shows in the output.
Bytes gridwright_file(std::uint32_t first_dimension, std::uint32_t second_dimension,
                      const std::vector<std::uint16_t>& values) {
    return testkit::gridwright_map(first_dimension, second_dimension, values, true);
}

testkit::RunResult run_fieldark(const testkit::TempDir& dir, const std::vector<std::string>& args) {
    return testkit::run_program(FIELDARK_PATH, args, dir.path());
}

// Runs a conversion of map.grd into out.bin that must succeed, and returns out.bin.
Bytes converted(const testkit::TempDir& dir, const std::string& offset) {
    const auto run = run_fieldark(dir, {offset, "map.grd", "out.bin"});
    EXPECT_EQ(run.output, banner);
    EXPECT_EQ(run.errors, "");
    EXPECT_EQ(run.status, 0);
    return testkit::read_bytes(dir / "out.bin");
}

// Runs Fieldark where it must refuse: its message after the banner, status 1,
// and every file in the folder as it was.
void expect_refused(const testkit::TempDir& dir, const std::vector<std::string>& args,
                    const std::string& message) {
    const testkit::Snapshot before = testkit::snapshot(dir.path());
    const auto run = run_fieldark(dir, args);
    EXPECT_EQ(run.output, banner + message);
    EXPECT_EQ(run.errors, "");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(testkit::snapshot(dir.path()), before);
}

struct OffsetCase {
    const char* offset;
    std::uint16_t value;
    Bytes word;
};

TEST(FieldarkWords, AddTheOffsetToTheLowByteWithoutCarryAndPutTheHighByteFirst) {
    const OffsetCase cases[] = {
        {"16", 0x1234, {0x12, 0x44}},
        {"3", 0x02FE, {0x02, 0x01}},
        {"-1", 0x0100, {0x01, 0xFF}},
        {"0", 0x1234, {0x12, 0x34}},
        {"256", 0x1234, {0x12, 0x34}},
        {"-257", 0x1234, {0x12, 0x33}},
        {"4294967297", 0x1234, {0x12, 0x35}},
        {"123456789012345678901234567890", 0x1200, {0x12, 0xD2}},
        {" +16x", 0x1234, {0x12, 0x44}},
        {"none", 0x1234, {0x12, 0x34}},
    };
    for (const auto& c : cases) {
        const testkit::TempDir dir;
        testkit::write_bytes(dir / "map.grd", gridwright_file(1, 1, {c.value}));
        EXPECT_EQ(converted(dir, c.offset), c.word) << "offset \"" << c.offset << '"';
    }
}

TEST(FieldarkMap, ConvertsTheFirstCellsOfTheProductOfTheDimensionsOnly) {
    const testkit::TempDir dir;
    testkit::write_bytes(dir / "map.grd",
                         gridwright_file(4, 2,
                                         {0x0001, 0x0102, 0x02FF, 0x1234, 0xABCD, 0x00FB, 0xFFFF,
                                          0x8000, 0x7777, 0x6666, 0x5555, 0x4444}));
    EXPECT_EQ(converted(dir, "5"), (Bytes{0x00, 0x06, 0x01, 0x07, 0x02, 0x04, 0x12, 0x39, 0xAB,
                                          0xD2, 0x00, 0x00, 0xFF, 0x04, 0x80, 0x05}));
}

TEST(FieldarkMap, ArgumentsAfterTheThirdAreIgnored) {
    const testkit::TempDir dir;
    testkit::write_bytes(dir / "map.grd", gridwright_file(2, 1, {0x1234, 0x5678}));
    const auto run = run_fieldark(dir, {"1", "map.grd", "out.bin", "extra.bin", "more"});
    EXPECT_EQ(run.output, banner);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(testkit::read_bytes(dir / "out.bin"), (Bytes{0x12, 0x35, 0x56, 0x79}));
    EXPECT_FALSE(std::filesystem::exists(dir / "extra.bin"));
}

TEST(FieldarkMap, AMapWithADimensionOfZeroGivesAnEmptyOutfile) {
    for (const auto& [first, second] : {std::pair{0u, 7u}, std::pair{7u, 0u}, std::pair{0u, 0u}}) {
        const testkit::TempDir dir;
        testkit::write_bytes(dir / "map.grd", gridwright_file(first, second, {0x1234, 0x5678}));
        testkit::write_bytes(dir / "out.bin", testkit::patterned_bytes(64));
        EXPECT_EQ(converted(dir, "9"), Bytes{}) << first << " x " << second;
    }
}

struct TruncationCase {
    const char* what;
    std::size_t cell_area_bytes; // bytes left after the header
    Bytes words;
};

TEST(FieldarkMap, CellsTheFileDoesNotHoldAreZero) {
    const Bytes full = gridwright_file(3, 1, {0x1234, 0x5678, 0x9ABC});
    const TruncationCase cases[] = {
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
        const testkit::TempDir dir;
        const auto end =
            full.begin() + static_cast<std::ptrdiff_t>(header_bytes + c.cell_area_bytes);
        testkit::write_bytes(dir / "map.grd", Bytes(full.begin(), end));
        EXPECT_EQ(converted(dir, "1"), c.words) << c.what;
    }
}

TEST(FieldarkMap, ConvertsAMapOfExactly16384CellsFromALongerFile) {
    std::vector<std::uint16_t> values(16385);
    for (std::size_t i = 0; i < values.size(); ++i) {
        values[i] = static_cast<std::uint16_t>(i * 4 + 3);
    }
    const testkit::TempDir dir;
    testkit::write_bytes(dir / "map.grd", gridwright_file(128, 128, values));
    const Bytes words = converted(dir, "0");
    ASSERT_EQ(words.size(), 32768u);
    for (std::size_t i = 0; i < 16384; ++i) {
        ASSERT_EQ(words[2 * i], values[i] >> 8) << "cell " << i;
        ASSERT_EQ(words[2 * i + 1], values[i] & 0xFF) << "cell " << i;
    }
}

TEST(FieldarkMap, NamesLongerThan31CharactersAreUsedWhole) {
    const std::string infile(120, 'm');
    const std::string outfile = std::string(120, 'o') + ".bin";
    const testkit::TempDir dir;
    testkit::write_bytes(dir / infile, gridwright_file(1, 1, {0x1234}));
    const auto run = run_fieldark(dir, {"0", infile, outfile});
    EXPECT_EQ(run.output, banner);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(testkit::read_bytes(dir / outfile), (Bytes{0x12, 0x34}));
}

struct RefusedMapCase {
    const char* what;
    std::string infile;
    std::optional<Bytes> content; // none: there is no such file
    std::string message;
};

TEST(FieldarkRefusal, AMapThatCannotBeUsedIsRefusedAndNothingIsWritten) {
    const std::string long_name = std::string(100, 'x') + ".grd";
    const RefusedMapCase cases[] = {
        {"a missing map", "absent.grd", std::nullopt, "Unable to open absent.grd\n"},
        {"a missing map of a long name", long_name, std::nullopt,
         "Unable to open " + long_name + "\n"},
        {"an empty file", "empty.grd", Bytes{}, "empty.grd is an invalid file.\n"},
        {"a file one byte short of a header", "short.grd", testkit::patterned_bytes(307),
         "short.grd is an invalid file.\n"},
        {"one cell more than fit", "big.grd", gridwright_file(5, 3277, {0x1234}),
         "big.grd has 16385 cells; at most 16384 fit.\n"},
        {"a count that wraps to 0 in 32 bits", "wide.grd", gridwright_file(65536, 65536, {}),
         "wide.grd has 4294967296 cells; at most 16384 fit.\n"},
        {"the largest dimensions", "huge.grd", gridwright_file(0xFFFFFFFF, 0xFFFFFFFF, {}),
         "huge.grd has 18446744065119617025 cells; at most 16384 fit.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const testkit::TempDir dir;
        if (c.content) {
            testkit::write_bytes(dir / c.infile, *c.content);
        }
        testkit::write_bytes(dir / "out.bin", testkit::patterned_bytes(16));
        expect_refused(dir, {"0", c.infile, "out.bin"}, c.message);
    }
}

TEST(FieldarkRefusal, AMapThatOpensButCannotBeReadIsReported) {
    const testkit::TempDir dir;
    std::filesystem::create_directory(dir / "folder.grd");
    testkit::write_bytes(dir / "out.bin", testkit::patterned_bytes(16));
    expect_refused(dir, {"0", "folder.grd", "out.bin"}, "Unable to open folder.grd\n");
}

TEST(FieldarkRefusal, AnOutfileThatCannotBeCreatedIsReported) {
    const testkit::TempDir dir;
    testkit::write_bytes(dir / "map.grd", gridwright_file(1, 1, {0x1234}));
    expect_refused(dir, {"0", "map.grd", "absent/out.bin"}, "Unable to create absent/out.bin\n");
    EXPECT_FALSE(std::filesystem::exists(dir / "absent"));
}

TEST(FieldarkRefusal, AnOutfileThatCannotBeWrittenIsReported) {
    if (!std::filesystem::exists("/dev/full")) {
        GTEST_SKIP() << "no /dev/full on this system";
    }
    const testkit::TempDir dir;
    testkit::write_bytes(dir / "map.grd", gridwright_file(1, 1, {0x1234}));
    expect_refused(dir, {"0", "map.grd", "/dev/full"}, "Unable to write /dev/full\n");
}

TEST(FieldarkRefusal, FewerThanThreeArgumentsPrintTheUsageLine) {
    const std::vector<std::vector<std::string>> argument_lists = {{}, {"0"}, {"0", "map.grd"}};
    for (const auto& args : argument_lists) {
        SCOPED_TRACE(args.size());
        const testkit::TempDir dir;
        testkit::write_bytes(dir / "map.grd", gridwright_file(1, 1, {0x1234}));
        expect_refused(dir, args, usage);
    }
}

} // namespace
