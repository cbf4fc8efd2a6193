/*
 * Checks the two readers of offset texts against one table: parse_offset, which clamps to the
 * 64-bit range, and parse_offset_mod_256, which keeps the exact low byte. A second table holds
 * texts that both must refuse.
 */
#include "number.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>

namespace {

constexpr std::int64_t biggest = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t smallest = std::numeric_limits<std::int64_t>::min();

// `low_byte` belongs to the number as written, not to the clamped value: 9223372036854775808
// clamps to `biggest`, whose low byte is 255, yet its own low byte is 0.
struct OffsetCase {
    const char* text;
    std::int64_t value;
    std::uint8_t low_byte;
};

const OffsetCase offsets[] = {
    {"4096", 4096, 0},
    {"0", 0, 0},
    {"007", 7, 7},
    {" \t+17", 17, 17},
    {"17 \t", 17, 17},
    {"-1", -1, 255},
    {"-0", 0, 0},
    {"0x2000", 8192, 0},
    {"0X1f", 31, 31},
    {"0xABCDEF", 0xABCDEF, 0xEF},
    {"-0x10", -16, 240},
    {"+0x0", 0, 0},
    {"0x00000000000000000000000000000001", 1, 1},
    {"256", 256, 0},
    {"-256", -256, 0},
    {"4294971392", 4294971392, 0},
    {"4294967297", 4294967297, 1},
    {"9223372036854775807", biggest, 255},
    {"9223372036854775808", biggest, 0},
    {"-9223372036854775808", smallest, 0},
    {"-99999999999999999999", smallest, 1},
    {"123456789012345678901234567890", biggest, 210},
    {"0x7fffffffffffffff", biggest, 255},
    {"0x8000000000000000", biggest, 0},
    {"-0x8000000000000000", smallest, 0},
    {"0x123456789abcdef0123", biggest, 0x23},
    {"-0x123456789abcdef0123", smallest, 0xdd},
};

TEST(Offset, ReadsDecimalAndHexadecimalExactlyAndSaturatesInsteadOfWrapping) {
    for (const auto& c : offsets) {
        EXPECT_EQ(kit::parse_offset(c.text), std::optional<std::int64_t>(c.value))
            << '"' << c.text << '"';
    }
}

// Negative numbers wrap modulo 256, so -1 gives 255 and -16 gives 240. For -99999999999999999999
// the digits alone leave 255, and negating that gives 1.
TEST(Offset, LowByteIsExactWhateverTheNumberOfDigits) {
    for (const auto& c : offsets) {
        EXPECT_EQ(kit::parse_offset_mod_256(c.text), std::optional<std::uint8_t>(c.low_byte))
            << '"' << c.text << '"';
    }
}

// Texts that earlier gave a number by reading up to the first other
// character, or 0 without digits.
const char* const not_offsets[] = {
    "",    " ",   "\t",   "-",     "+",     "- 5",   "+-5", "--5",  "1e3",  "64x", "0x",
    "0X",  "x10", "0x-4", "0xg",   "00x1",  "0x 1",  "1 2", "12\n", "\n12", "\r1", "\v1",
    "1\f", "abc", "1.5",  "0b101", "1_000", "0x1p3", "٣",   "１",   "0x１",
};

// Refusal is an empty optional, which keeps a bad text apart from a valid 0. Digits outside ASCII
// are refused like letters.
TEST(Offset, AnyOtherTextIsNotAnOffset) {
    for (const char* text : not_offsets) {
        EXPECT_EQ(kit::parse_offset(text), std::nullopt) << '"' << text << '"';
        EXPECT_EQ(kit::parse_offset_mod_256(text), std::nullopt) << '"' << text << '"';
    }
}

} // namespace
