// Twinark run as a user runs it: an input in a fresh folder, the four chip
// files it writes, what it prints and its exit status.
#include "files.h"
#include "interleave.h"
#include "program_test.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using testkit::Bytes;

constexpr std::size_t chip_size = 131072;
constexpr std::size_t input_capacity = 524288;

// The output names, in argument order: OddRom1, EvenRom1, OddRom2, EvenRom2.
const std::array<std::string, 4> chip_names = {"odd1.rom", "even1.rom", "odd2.rom", "even2.rom"};

std::vector<std::string> arguments(const std::string& infile) {
    return {infile, chip_names[0], chip_names[1], chip_names[2], chip_names[3]};
}

// Every byte value at both parities of both parts: 0A, 0D and 1A and the
// rest must pass unchanged.
Bytes every_byte_value(std::size_t count) {
    Bytes bytes(count);
    for (std::size_t k = 0; k < count; ++k) {
        bytes[k] = static_cast<std::uint8_t>((k + k / 256) % 256);
    }
    return bytes;
}

class TwinarkRun : public testkit::ProgramTest {
  protected:
    TwinarkRun() : ProgramTest(TWINARK_PATH) {}

    // Leaves no chip file from an earlier run in the folder.
    void remove_chips() {
        for (const std::string& name : chip_names) {
            std::filesystem::remove(dir / name);
        }
    }

    // The chip files put back together, each checked to be full-sized.
    Bytes interleave_chips() {
        testkit::FourChips chips;
        for (std::size_t c = 0; c < chips.size(); ++c) {
            chips[c] = get(chip_names[c]);
            EXPECT_EQ(chips[c].size(), chip_size) << chip_names[c];
        }
        return testkit::interleave(chips);
    }
};

TEST_F(TwinarkRun, ChipFilesAreFullSizedAndInterleaveBackToTheInputFollowedByZeros) {
    const struct {
        const char* name;
        Bytes input;
    } cases[] = {
        {"five bytes", {0x10, 0x20, 0x30, 0x40, 0x50}},
        {"every byte value, into the second part", every_byte_value(300001)},
        {"exactly both parts", testkit::patterned_bytes(input_capacity, 3)},
    };
    for (const auto& test_case : cases) {
        SCOPED_TRACE(test_case.name);
        remove_chips();
        put("in.bin", test_case.input);
        // An existing longer file is replaced, not overwritten in part.
        put(chip_names[2], testkit::patterned_bytes(200000));

        const auto result = run(arguments("in.bin"));
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.output, "Wrote 4 chip files of 131072 bytes from " +
                                     std::to_string(test_case.input.size()) +
                                     " bytes of in.bin.\n");
        Bytes expected = test_case.input;
        expected.resize(input_capacity, 0);
        EXPECT_EQ(interleave_chips(), expected);
    }
}

TEST_F(TwinarkRun, TakesNamesOfAnyLength) {
    const std::string long_input(200, 'i');
    const std::string long_chip(200, 'c');
    const Bytes input = testkit::patterned_bytes(1000);
    put(long_input, input);

    const auto result = run({long_input, long_chip, chip_names[1], chip_names[2], chip_names[3]});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.output,
              "Wrote 4 chip files of 131072 bytes from 1000 bytes of " + long_input + ".\n");
    const Bytes odd = get(long_chip);
    ASSERT_EQ(odd.size(), chip_size);
    EXPECT_EQ(odd[0], input[1]);
    EXPECT_EQ(odd[499], input[999]);
    EXPECT_EQ(odd[500], 0);
}

// Arguments given in the wrong order, one too many, would otherwise replace
// the file named second without a word.
TEST_F(TwinarkRun, ArgumentsAfterTheFifthPrintTheUsageLineAndTouchNothing) {
    put("in.bin", testkit::patterned_bytes(1000));
    put(chip_names[0], testkit::patterned_bytes(chip_size, 2));
    std::vector<std::string> args = arguments("in.bin");
    args.push_back("extra.rom");
    expect_refused(
        {{"six", args, "Command syntax is: Twinark Infile OddRom1 EvenRom1 OddRom2 EvenRom2\n"}},
        "");
}

TEST_F(TwinarkRun, FewerThanFiveArgumentsPrintTheUsageLineAndTouchNothing) {
    const std::string usage =
        "Command syntax is: Twinark Infile OddRom1 EvenRom1 OddRom2 EvenRom2\n";
    put("in.bin", testkit::patterned_bytes(100));
    expect_refused(
        {{"no arguments", {}, usage},
         {"four arguments", {"in.bin", chip_names[0], chip_names[1], chip_names[2]}, usage}},
        "");
}

// The input named as a chip, or one chip named twice, would destroy a file:
// refused before anything is read. A device may take two chips.
TEST_F(TwinarkRun, TwoNamesForOneFileAreRefusedUnlessTheFileIsADevice) {
    put("in.bin", testkit::patterned_bytes(100));
    expect_refused(
        {{"the input as a chip",
          {"in.bin", "in.bin", "b", "c", "d"},
          "in.bin and in.bin are the same file.\n"},
         {"one chip twice", {"in.bin", "a", "b", "./a", "d"}, "a and ./a are the same file.\n"}},
        "");
    if (std::filesystem::exists("/dev/null")) {
        const auto result = run({"in.bin", "/dev/null", "/dev/null", "c", "d"});
        EXPECT_EQ(result.status, 0) << result.output;
    }
}

// A refused input: how to make it (none when this system cannot), and the
// message that names it.
struct RefusedInput {
    const char* name;
    std::function<std::optional<std::filesystem::path>(const std::filesystem::path& folder)> make;
    const char* message_format;
};

std::filesystem::path input_of(const std::filesystem::path& path, const Bytes& bytes) {
    testkit::write_bytes(path, bytes);
    return path;
}

// A file that measures more bytes than a read delivers: the kernel gives
// such files a nominal size.
std::optional<std::filesystem::path> short_reading_file(const std::filesystem::path&) {
    const std::filesystem::path path = "/sys/devices/system/cpu/online";
    std::error_code error;
    const auto measured = std::filesystem::file_size(path, error);
    if (error || measured <= testkit::read_bytes(path).size()) {
        return std::nullopt;
    }
    return path;
}

const RefusedInput refused_inputs[] = {
    {"missing", [](const auto& folder) { return folder / "absent.bin"; }, "Unable to open %s\n"},
    {"empty", [](const auto& folder) { return input_of(folder / "empty.bin", {}); },
     "%s is an invalid file.\n"},
    {"one_byte_too_large",
     [](const auto& folder) {
         return input_of(folder / "large.bin", testkit::patterned_bytes(input_capacity + 1));
     },
     "%s is larger than 524288 bytes.\n"},
    {"four_GiB_and_ten_bytes",
     [](const auto& folder) {
         const auto path = input_of(folder / "huge.bin", {});
         std::filesystem::resize_file(path, (std::uintmax_t{1} << 32) + 10);
         return path;
     },
     "%s is larger than 524288 bytes.\n"},
    {"shorter_than_measured", short_reading_file, "Unable to read %s\n"},
};

void PrintTo(const RefusedInput& refused, std::ostream* out) {
    *out << refused.name;
}

class TwinarkRefusedInput : public TwinarkRun, public testing::WithParamInterface<RefusedInput> {};

TEST_P(TwinarkRefusedInput, IsNamedInItsMessageBeforeAnyOutputIsTouched) {
    // The input lies outside the folder of outputs, so that the snapshot
    // never reads a huge input.
    const testkit::TempDir inputs;
    const auto input = GetParam().make(inputs.path());
    if (!input) {
        GTEST_SKIP() << "this system has no such file";
    }
    put(chip_names[0], testkit::patterned_bytes(chip_size, 5));
    put(chip_names[3], testkit::patterned_bytes(10, 6));

    std::vector<char> message(input->string().size() + 100);
    std::snprintf(message.data(), message.size(), GetParam().message_format,
                  input->string().c_str());
    expect_refused({{GetParam().name, arguments(input->string()), message.data()}}, "");
}

INSTANTIATE_TEST_SUITE_P(Inputs, TwinarkRefusedInput, testing::ValuesIn(refused_inputs),
                         [](const testing::TestParamInfo<RefusedInput>& refused) {
                             return std::string(refused.param.name);
                         });

// The four chips are one set: a chip that can never be written is refused
// before any is written; a device, written after the files are in place,
// fails with the files new.
TEST_F(TwinarkRun, AFailedOutputLeavesTheChipsAllOldOrAllNew) {
    const struct {
        const char* name;
        std::string even_rom1;
        std::string message;
        bool written;
    } cases[] = {
        {"cannot be created", "no/even1.rom", "Unable to create no/even1.rom\n", false},
        {"inside a file", "in.bin/even1.rom", "Unable to create in.bin/even1.rom\n", false},
        {"a device that is full", "/dev/full", "Unable to write /dev/full\n", true},
    };
    const Bytes input = every_byte_value(262145);
    Bytes odd_bytes;
    for (std::size_t k = 1; k < 262144; k += 2) {
        odd_bytes.push_back(input[k]);
    }
    const Bytes old_odd2 = testkit::patterned_bytes(50, 9);
    for (const auto& test_case : cases) {
        SCOPED_TRACE(test_case.name);
        if (test_case.even_rom1 == "/dev/full" && !std::filesystem::exists("/dev/full")) {
            continue;
        }
        remove_chips();
        put("in.bin", input);
        put(chip_names[2], old_odd2);

        const auto result =
            run({"in.bin", chip_names[0], test_case.even_rom1, chip_names[2], chip_names[3]});
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.output, test_case.message);

        EXPECT_EQ(std::filesystem::exists(dir / chip_names[0]), test_case.written);
        if (test_case.written) {
            EXPECT_EQ(get(chip_names[0]), odd_bytes);
        } else {
            EXPECT_EQ(get(chip_names[2]), old_odd2);
        }
        EXPECT_EQ(std::filesystem::exists(dir / chip_names[3]), test_case.written);
        EXPECT_FALSE(std::filesystem::exists(dir / "no"));
    }
}

} // namespace
