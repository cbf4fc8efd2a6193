#include "number.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

struct DecimalCase {
    const char* text;
    std::int64_t value;
    std::uint8_t low_byte;
};

constexpr std::int64_t biggest = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t smallest = std::numeric_limits<std::int64_t>::min();

const DecimalCase decimal_cases[] = {
    {"4096", 4096, 0},
    {"  \t+17", 17, 17},
    {"-1", -1, 255},
    {"64x", 64, 64},
    {"abc", 0, 0},
    {"", 0, 0},
    {"-", 0, 0},
    {"- 5", 0, 0},
    {"256", 256, 0},
    {"-256", -256, 0},
    {"4294971392", 4294971392, 0},
    {"4294967297", 4294967297, 1},
    {"9223372036854775807", biggest, 255},
    {"9223372036854775808", biggest, 0},
    {"-9223372036854775808", smallest, 0},
    {"-99999999999999999999", smallest, 1},
    {"123456789012345678901234567890", biggest, 210},
};

TEST(Decimal, ReadsExactValuesAndSaturatesInsteadOfWrapping) {
    for (const auto& c : decimal_cases) {
        EXPECT_EQ(kit::parse_decimal(c.text), c.value) << '"' << c.text << '"';
    }
}

TEST(Decimal, LowByteIsExactWhateverTheNumberOfDigits) {
    for (const auto& c : decimal_cases) {
        EXPECT_EQ(kit::parse_decimal_mod_256(c.text), c.low_byte) << '"' << c.text << '"';
    }
}

} // namespace
