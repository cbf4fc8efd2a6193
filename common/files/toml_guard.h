// A check of a TOML text made before the parser reads it, for the one
// mistake the parser does not survive: a '}' where a list expects a value
// (`t = [}` or `t = [1, }`). The parser meets it with an assertion of its
// own, which ends the program, or in a build without assertions with
// undefined behaviour, so the text is refused first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace kit {

struct TomlSlip {
    std::uint32_t line;   // from 1, as the parser counts them
    std::uint32_t column; // from 1, in bytes
    // The parser's kind of description, which toml_syntax_text words.
    std::string_view description;
};

// The first '}' that stands where a list expects a value, outside strings
// and comments; none when there is no such place.
std::optional<TomlSlip> find_brace_in_list(std::string_view text);

} // namespace kit
