// The pre-scan of a manifest's text, made before the TOML parser reads it:
// a character that is not ASCII may stand only inside strings and comments,
// and the number of items the parser would make is bounded.
#pragma once

#include "manifest.h"

#include <cstddef>
#include <optional>
#include <string_view>

namespace packark {

// The most tables, lists, list items and keys a manifest may hold, counted
// as the '[', '{', ',' and '=' outside strings and comments: far more than a
// game's set needs.
inline constexpr std::size_t most_manifest_items = 65536;

// The refusal of the first character that is not ASCII where the parser
// would test it, or of the item past the most a manifest may hold, if any.
std::optional<ManifestError> check_ascii(std::string_view text);

} // namespace packark
