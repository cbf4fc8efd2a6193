// Weavark run as a user runs it, with Twinark beside it: the chip files of a
// split weave back into the image, and a woven image splits back into the
// chips.
#include "files.h"
#include "program_test.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace {

using testkit::Bytes;

// Four chips of 131,072 bytes make the image of 524,288, and each half of the image, 262,144
// bytes, is dealt from one pair of chips.
constexpr std::size_t chip_size = 131072;
constexpr std::size_t image_size = 524288;

// The chips in argument order: OddRom1, EvenRom1, OddRom2, EvenRom2.
const std::array<std::string, 4> chip_names = {"odd1.rom", "even1.rom", "odd2.rom", "even2.rom"};

// The chips stand at indexes 0 to 3 and the outfile at 4. The tests rely on this: weave() reads
// the outfile's name from index 4, and the refusal cases replace one argument by its index.
std::vector<std::string> weave_args(const std::string& outfile) {
    return {chip_names[0], chip_names[1], chip_names[2], chip_names[3], outfile};
}

// A fixed seed gives the same bytes on each run, and a seed of its own for each chip makes swapped
// chips show. The distribution draws unsigned values because the standard does not allow it a byte
// type; 0 to 255 then fits the cast.
Bytes random_bytes(std::size_t count, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<unsigned> value(0, 255);
    Bytes bytes(count);
    for (std::uint8_t& byte : bytes) {
        byte = static_cast<std::uint8_t>(value(random));
    }
    return bytes;
}

class WeavarkRun : public testkit::ProgramTest {
  protected:
    WeavarkRun() : ProgramTest(WEAVARK_PATH) {}

    void put_chips(const std::array<Bytes, 4>& chips) {
        for (std::size_t c = 0; c < chips.size(); ++c) {
            put(chip_names[c], chips[c]);
        }
    }

    // Runs weavark, which must succeed and say what it wrote.
    void weave(const std::vector<std::string>& args) {
        const testkit::RunResult result = run(args);
        EXPECT_EQ(result.status, 0);
        // The expected line repeats the outfile as it was passed, so args needs at least five
        // entries; at(4) throws on fewer.
        EXPECT_EQ(result.output,
                  "Wrote 524288 bytes to " + args.at(4) + " from 4 chip files of 131072 bytes.\n");
    }
};

// Checks single bytes around the borders of the halves. Image byte 400001 lies 137,857 bytes into
// the second half; that is odd, so it comes from the second odd chip, at position 137857 / 2 =
// 68928.
TEST_F(WeavarkRun, EachHalfTakesTheEvenChipAtEvenBytesAndTheOddChipAtOddBytes) {
    const std::array<Bytes, 4> chips = {random_bytes(chip_size, 1), random_bytes(chip_size, 2),
                                        random_bytes(chip_size, 3), random_bytes(chip_size, 4)};
    put_chips(chips);
    weave(weave_args("image.rom"));
    const Bytes image = get("image.rom");
    // Stops the test on a wrong size, since the indexes below reach up to the image's last byte.
    ASSERT_EQ(image.size(), image_size);
    const struct {
        std::size_t at;       // byte of the image
        std::size_t chip;     // the chip it comes from
        std::size_t position; // and its byte there
    } bytes[] = {
        {0, 1, 0},           {1, 0, 0},           {2, 1, 1},
        {262143, 0, 131071}, {262144, 3, 0},      {262145, 2, 0},
        {400001, 2, 68928},  {524286, 3, 131071}, {524287, 2, 131071},
    };
    for (const auto& b : bytes) {
        EXPECT_EQ(image[b.at], chips[b.chip][b.position]) << "byte " << b.at;
    }
}

// The lengths cover the ways an input can end. Five bytes leave 10 30 50 in the even chip and 20
// 40 in the odd one; 300,001 bytes end on an even offset of the second half, so the odd chip gets
// one byte fewer than the even chip.
TEST_F(WeavarkRun, TwinarkThenWeavarkGivesTheInputPaddedTo512KB) {
    const struct {
        const char* name;
        Bytes input;
    } cases[] = {
        {"five bytes", {0x10, 0x20, 0x30, 0x40, 0x50}},
        {"an odd length into the second half", random_bytes(300001, 5)},
        {"exactly one half", random_bytes(262144, 6)},
        {"the whole image", random_bytes(image_size, 7)},
    };
    for (const auto& c : cases) {
        // The cases share one directory and the same file names, so each round also has to replace
        // what the longer or shorter input before it left behind.
        put("in.bin", c.input);
        const std::vector<std::string> split = {"in.bin", chip_names[0], chip_names[1],
                                                chip_names[2], chip_names[3]};
        EXPECT_EQ(testkit::run_program(TWINARK_PATH, split, dir.path()).status, 0) << c.name;
        weave(weave_args("woven.rom"));
        Bytes expected = c.input;
        // Positions no input byte reached are zero in the chips, and so in the woven image. For
        // the whole image this changes nothing.
        expected.resize(image_size, 0);
        EXPECT_TRUE(testkit::same_bytes(get("woven.rom"), expected)) << c.name;
    }
}

TEST_F(WeavarkRun, WeavarkThenTwinarkGivesTheChipsBack) {
    // The third chip is all zeros, so a blank chip has to come back at its full length too.
    const std::array<Bytes, 4> chips = {random_bytes(chip_size, 11), random_bytes(chip_size, 12),
                                        Bytes(chip_size, 0), random_bytes(chip_size, 14)};
    put_chips(chips);
    weave(weave_args("woven.rom"));
    const std::vector<std::string> split = {"woven.rom", "a.rom", "b.rom", "c.rom", "d.rom"};
    EXPECT_EQ(testkit::run_program(TWINARK_PATH, split, dir.path()).status, 0);
    for (std::size_t c = 0; c < chips.size(); ++c) {
        // Entry 0 of split is the input, so chip c is compared with the file named at c + 1; both
        // programs take the chips in the same order.
        EXPECT_TRUE(testkit::same_bytes(get(split[c + 1]), chips[c])) << chip_names[c];
    }
}

TEST_F(WeavarkRun, AnExistingOutfileIsReplacedAndArgumentsAfterTheFifthAreRefused) {
    const std::array<Bytes, 4> chips = {random_bytes(chip_size, 21), random_bytes(chip_size, 22),
                                        random_bytes(chip_size, 23), random_bytes(chip_size, 24)};
    put_chips(chips);
    weave(weave_args("first.rom"));
    // The old outfile is longer than an image, 600,000 bytes against 524,288, so a tail left over
    // from it would show in the comparison with first.rom.
    put("image.rom", random_bytes(600000, 25));
    weave(weave_args("image.rom"));
    EXPECT_EQ(get("image.rom"), get("first.rom"));
    std::vector<std::string> args = weave_args("other.rom");
    args.push_back("ignored.rom");
    expect_refused(
        {{"six", args, "Command syntax is: Weavark OddRom1 EvenRom1 OddRom2 EvenRom2 Outfile\n"}},
        "");
}

// Inputs may repeat among themselves. Byte p of the chip then appears four times, at 2p and 2p + 1
// of each half: image byte 262147 is (262147 % 262144) / 2 = byte 1 of the chip.
TEST_F(WeavarkRun, OneChipFileMayStandForSeveralChips) {
    const Bytes chip = random_bytes(chip_size, 26);
    put("chip.rom", chip);
    weave({"chip.rom", "chip.rom", "chip.rom", "chip.rom", "image.rom"});
    const Bytes image = get("image.rom");
    ASSERT_EQ(image.size(), image_size);
    for (std::size_t k = 0; k < image_size; ++k) {
        // ASSERT ends the test at the first wrong byte instead of reporting up to half a million
        // of them.
        ASSERT_EQ(image[k], chip[(k % 262144) / 2]) << "byte " << k;
    }
}

TEST_F(WeavarkRun, RefusalsPrintTheirMessageAndChangeNoFile) {
    put_chips({random_bytes(chip_size, 31), random_bytes(chip_size, 32),
               random_bytes(chip_size, 33), random_bytes(chip_size, 34)});
    // One byte under and one byte over the chip size, to pin the length check to the exact value.
    put("short.rom", Bytes(chip_size - 1, 1));
    put("long.rom", Bytes(chip_size + 1, 1));
    put("empty.rom", {});
    // An outfile that already exists, with contents no weave would give, stands in the way of the
    // refused runs.
    put("image.rom", Bytes{1, 2, 3});
    std::filesystem::create_directory(dir / "folder");
    const std::string usage =
        "Command syntax is: Weavark OddRom1 EvenRom1 OddRom2 EvenRom2 Outfile\n";
    // Starts from a command line that would succeed and spoils one argument, so each refusal has a
    // single cause. Index 4 replaces the outfile.
    const auto with = [](std::size_t chip, const std::string& name) {
        std::vector<std::string> args = weave_args("image.rom");
        args[chip] = name;
        return args;
    };
    const std::vector<testkit::Refusal> refusals = {
        {"no arguments", {}, usage},
        {"four arguments", {chip_names[0], chip_names[1], chip_names[2], chip_names[3]}, usage},
        {"a missing first chip", with(0, "missing.rom"), "Unable to open missing.rom\n"},
        {"a missing last chip", with(3, "missing.rom"), "Unable to open missing.rom\n"},
        {"a short chip", with(1, "short.rom"), "short.rom is not 131072 bytes long.\n"},
        {"a long chip", with(2, "long.rom"), "long.rom is not 131072 bytes long.\n"},
        {"an empty chip", with(3, "empty.rom"), "empty.rom is not 131072 bytes long.\n"},
        {"the first refused chip is named", with(0, "short.rom"),
         "short.rom is not 131072 bytes long.\n"},
        {"a folder as a chip", with(1, "folder"), "Unable to read folder\n"},
        {"an outfile in a missing folder", with(4, "missing/image.rom"),
         "Unable to create missing/image.rom\n"},
        {"a folder as the outfile", with(4, "folder"), "Unable to create folder\n"},
        {"the outfile over a chip", with(4, "./even2.rom"),
         "even2.rom and ./even2.rom are the same file.\n"},
    };
    expect_refused(refusals, "");
}

TEST_F(WeavarkRun, HelpAndVersionAnswerWithStatus0) {
    const testkit::RunResult version = run({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.output, std::string("weavark ") + KIT_VERSION + "\n");
    const testkit::RunResult help = run({"--help"});
    EXPECT_EQ(help.status, 0);
    // rfind with start 0 can match only at the beginning, so it returns 0 when the help opens with
    // the usage line; what follows that line is left open.
    EXPECT_EQ(help.output.rfind("Command syntax is: Weavark OddRom1 EvenRom1 OddRom2 EvenRom2 "
                                "Outfile\n",
                                0),
              0u)
        << help.output;
    // The test puts no files in the directory, so anything found there was written by the two
    // runs.
    EXPECT_TRUE(testkit::snapshot(dir.path()).empty());
}

} // namespace
