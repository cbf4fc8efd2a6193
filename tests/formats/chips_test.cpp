/*
 * Splits byte strings over four chips and checks where the bytes land. Input offsets alternate
 * between an even and an odd chip; once the first pair is full, the second pair takes the rest,
 * and what lies past both pairs is dropped. The size cases interleave the chips again and compare
 * the result with the padded or cut input, while the filled lengths show how much each chip took.
 */
#include "chips.h"

#include "files.h"
#include "interleave.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <ostream>
#include <string>

namespace {

using kit::chip_size;
using testkit::Bytes;

// The four chips, zero at start, in output order: OddRom1, EvenRom1,
// OddRom2, EvenRom2.
struct Chips {
    testkit::FourChips bytes{Bytes(chip_size), Bytes(chip_size), Bytes(chip_size),
                             Bytes(chip_size)};

    // Views into `bytes`, not copies: split_rom writes through them, so they must not outlive this
    // object.
    kit::ChipOutputs contents() {
        return {
            kit::ChipBytes(bytes[0].data(), chip_size), kit::ChipBytes(bytes[1].data(), chip_size),
            kit::ChipBytes(bytes[2].data(), chip_size), kit::ChipBytes(bytes[3].data(), chip_size)};
    }
};

Chips split(const Bytes& input) {
    Chips chips;
    kit::split_rom(input, chips.contents());
    return chips;
}

// How many bytes at the start of a chip are filled, the rest being zero.
std::size_t filled_length(const Bytes& chip) {
    // Searches from the back for the last non-zero byte; a chip of zeros gives rend and so 0. A
    // zero at the end of the input would not be counted, so inputs have to avoid it.
    const auto last = std::find_if(chip.rbegin(), chip.rend(), [](auto byte) { return byte != 0; });
    return static_cast<std::size_t>(chip.rend() - last);
}

TEST(SplitRom, EvenOffsetsGoToTheEvenChipAndOddOffsetsToTheOddChip) {
    const Chips chips = split({0x10, 0x20, 0x30, 0x40, 0x50});
    EXPECT_EQ(Bytes(chips.bytes[1].begin(), chips.bytes[1].begin() + 4),
              (Bytes{0x10, 0x30, 0x50, 0}));
    EXPECT_EQ(Bytes(chips.bytes[0].begin(), chips.bytes[0].begin() + 3), (Bytes{0x20, 0x40, 0}));
    EXPECT_EQ(filled_length(chips.bytes[1]), 3u);
    EXPECT_EQ(filled_length(chips.bytes[0]), 2u);
    EXPECT_EQ(filled_length(chips.bytes[2]), 0u);
    EXPECT_EQ(filled_length(chips.bytes[3]), 0u);
}

struct SizeCase {
    const char* name;
    std::size_t input_size;
    std::array<std::size_t, 4> filled; // OddRom1, EvenRom1, OddRom2, EvenRom2
};

// The even chip gets the extra byte of an odd length: 100001 bytes make 50001 even and 50000 odd
// offsets, and 777 bytes in the second part make 389 and 388.
const SizeCase size_cases[] = {
    {"one_byte", 1, {0, 1, 0, 0}},
    {"odd_length_within_the_first_part", 100001, {50000, 50001, 0, 0}},
    {"exactly_the_first_part", 262144, {chip_size, chip_size, 0, 0}},
    {"one_byte_into_the_second_part", 262145, {chip_size, chip_size, 0, 1}},
    {"second_part_of_odd_length", 262144 + 777, {chip_size, chip_size, 388, 389}},
    {"exactly_both_parts", 524288, {chip_size, chip_size, chip_size, chip_size}},
    {"bytes_past_both_parts_are_left_out", 524289, {chip_size, chip_size, chip_size, chip_size}},
};

// GoogleTest finds this by name and prints the case's name in place of its raw bytes.
void PrintTo(const SizeCase& size_case, std::ostream* out) {
    *out << size_case.name;
}

class SplitRomSizes : public testing::TestWithParam<SizeCase> {};

TEST_P(SplitRomSizes, ChipsHoldTheInputInOrderFollowedByZeros) {
    const SizeCase& size_case = GetParam();
    // Patterned bytes are never zero, so each chip's filled length shows how
    // many input bytes it took.
    const Bytes input = testkit::patterned_bytes(size_case.input_size, 7);
    const Chips chips = split(input);

    Bytes expected = input;
    // Pads a short input with zeros and cuts the 524289-byte one by its last byte.
    expected.resize(kit::chip_image_size, 0);
    EXPECT_EQ(testkit::interleave(chips.bytes), expected);
    for (std::size_t c = 0; c < 4; ++c) {
        EXPECT_EQ(filled_length(chips.bytes[c]), size_case.filled[c]) << "chip " << c;
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, SplitRomSizes, testing::ValuesIn(size_cases),
                         [](const testing::TestParamInfo<SizeCase>& size) {
                             return std::string(size.param.name);
                         });

} // namespace
