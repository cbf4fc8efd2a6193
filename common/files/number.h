// Numbers on the command line are decimal: leading white space is skipped, an
// optional sign is accepted, digits are taken up to the first other character,
// and a text without digits is 0.
#pragma once

#include <cstdint>

namespace kit {

// The exact value of the text, saturated to the range of a 64-bit integer,
// so that a long number never wraps around into a small one.
std::int64_t parse_decimal(const char* text);

// The exact value of the text modulo 256, whatever the number of its digits
// (a negative value counts down from 256: "-1" gives 255).
std::uint8_t parse_decimal_mod_256(const char* text);

} // namespace kit
