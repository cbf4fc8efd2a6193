#include "number.h"

#include <limits>

namespace kit {

namespace {

bool is_space(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}
bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// Skips the white space and the sign; returns whether the number is negative.
bool skip_to_digits(const char*& text) {
    while (is_space(*text)) {
        ++text;
    }
    const bool negative = *text == '-';
    if (*text == '-' || *text == '+') {
        ++text;
    }
    return negative;
}

} // namespace

std::int64_t parse_decimal(const char* text) {
    const bool negative = skip_to_digits(text);
    // Accumulate the magnitude negatively: the negative range is one larger.
    constexpr std::int64_t lowest = std::numeric_limits<std::int64_t>::min();
    std::int64_t value = 0;
    for (; is_digit(*text); ++text) {
        const int digit = *text - '0';
        if (value < (lowest + digit) / 10) {
            value = lowest;
        } else {
            value = value * 10 - digit;
        }
    }
    if (negative) {
        return value;
    }
    return value == lowest ? std::numeric_limits<std::int64_t>::max() : -value;
}

std::uint8_t parse_decimal_mod_256(const char* text) {
    const bool negative = skip_to_digits(text);
    unsigned value = 0;
    for (; is_digit(*text); ++text) {
        value = (value * 10 + static_cast<unsigned>(*text - '0')) % 256;
    }
    return static_cast<std::uint8_t>(negative ? (256 - value) % 256 : value);
}

} // namespace kit
