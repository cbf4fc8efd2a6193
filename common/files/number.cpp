#include "number.h"

#include <limits>
#include <string_view>

namespace kit {

namespace {

constexpr std::int64_t lowest = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t highest = std::numeric_limits<std::int64_t>::max();

bool is_blank(char c) {
    return c == ' ' || c == '\t';
}

// The value of a digit in the given base, or -1 when it is not one.
int digit_value(char c, int base) {
    int value = -1;
    if (c >= '0' && c <= '9') {
        value = c - '0';
    } else if (c >= 'a' && c <= 'f') {
        value = c - 'a' + 10;
    } else if (c >= 'A' && c <= 'F') {
        value = c - 'A' + 10;
    }
    return value < base ? value : -1;
}

// An offset taken apart: its sign, its base and its digits.
struct OffsetText {
    bool negative = false;
    int base = 10;
    std::string_view digits;
};

std::size_t digits_from(std::string_view text, std::size_t from, int base) {
    std::size_t end = from;
    while (end < text.size() && digit_value(text[end], base) >= 0) {
        ++end;
    }
    return end;
}

// Splits an offset into its parts; nullopt when the text breaks the rule.
std::optional<OffsetText> split_offset(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size() && is_blank(text[at])) {
        ++at;
    }
    OffsetText offset;
    if (at < text.size() && (text[at] == '-' || text[at] == '+')) {
        offset.negative = text[at] == '-';
        ++at;
    }
    if (text.substr(at, 2) == "0x" || text.substr(at, 2) == "0X") {
        offset.base = 16;
        at += 2;
    }
    const std::size_t end = digits_from(text, at, offset.base);
    if (end == at) {
        return std::nullopt;
    }
    offset.digits = text.substr(at, end - at);
    for (std::size_t rest = end; rest < text.size(); ++rest) {
        if (!is_blank(text[rest])) {
            return std::nullopt;
        }
    }
    return offset;
}

// The magnitude is gathered as a negative number, whose range is one larger,
// and stops at the lowest value instead of wrapping around.
std::int64_t saturated_value(const OffsetText& offset) {
    std::int64_t value = 0;
    for (const char c : offset.digits) {
        const int digit = digit_value(c, offset.base);
        if (value < (lowest + digit) / offset.base) {
            value = lowest;
        } else {
            value = value * offset.base - digit;
        }
    }
    if (offset.negative) {
        return value;
    }
    return value == lowest ? highest : -value;
}

std::uint8_t value_mod_256(const OffsetText& offset) {
    unsigned value = 0;
    for (const char c : offset.digits) {
        value = (value * static_cast<unsigned>(offset.base) +
                 static_cast<unsigned>(digit_value(c, offset.base))) %
                256;
    }
    return static_cast<std::uint8_t>(offset.negative ? (256 - value) % 256 : value);
}

} // namespace

std::optional<std::int64_t> parse_offset(const char* text) {
    const std::optional<OffsetText> offset = split_offset(text);
    if (!offset) {
        return std::nullopt;
    }
    return saturated_value(*offset);
}

std::optional<std::uint8_t> parse_offset_mod_256(const char* text) {
    const std::optional<OffsetText> offset = split_offset(text);
    if (!offset) {
        return std::nullopt;
    }
    return value_mod_256(*offset);
}

} // namespace kit
