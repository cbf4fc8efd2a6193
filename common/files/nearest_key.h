// The key a misspelt one was most likely meant to be, for a refusal that
// suggests it: the kit's TOML readers (packark's manifest, the board
// profiles) name the key one edit away.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace kit {

// The key of `allowed` that one edit makes `key`: a character added, taken
// away or changed, or two neighbours swapped; empty when none is.
std::string nearest_key(std::string_view key, std::span<const std::string_view> allowed);

} // namespace kit
