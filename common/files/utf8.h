// UTF-8 text as the characters it holds: the manifest's strings (TOML's are
// UTF-8) counted and matched character by character, not byte by byte.
#pragma once

#include <string>
#include <string_view>

namespace kit {

// The code points of `text`; a byte that starts no well-formed sequence
// (the TOML reader lets none through) stands for itself as U+FFFD.
std::u32string utf8_characters(std::string_view text);

// The UTF-8 bytes of one code point.
std::string utf8_of(char32_t character);

} // namespace kit
