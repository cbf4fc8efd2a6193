// Numbers on the command line. An offset is written as optional blanks
// (spaces and tabs), an optional sign, then either decimal digits or 0x (or
// 0X) and hexadecimal digits, then optional blanks and nothing else: "4096",
// " -32", "0x2000" and "+0X1f\t" are offsets; "", "0x", "1e3", "64x", "- 5"
// and "0x-4" are not.
#pragma once

#include <cstdint>
#include <optional>

namespace kit {

// The exact value of an offset, saturated to the range of a 64-bit integer,
// so that a long number never wraps around into a small one; nullopt when
// the text is not an offset.
std::optional<std::int64_t> parse_offset(const char* text);

// The exact value of an offset modulo 256, whatever the number of its digits
// (a negative value counts down from 256: "-1" gives 255); nullopt when the
// text is not an offset.
std::optional<std::uint8_t> parse_offset_mod_256(const char* text);

} // namespace kit
