// Checks of a TOML text made before the parser reads it, for the mistakes
// the parser does not survive: a '}' where a list expects a value (`t = [}`
// or `t = [1, }`), a table's name that starts with neither a key nor a
// quote (`[%`) and a date whose time is one digit (`1979-05-27 0,`), which
// it meets with assertions of its own, and a character
// that is not ASCII where it looks for blanks (outside strings and
// comments, or after a backslash in a multi-line string), which it
// classifies through a branch it takes for unreachable. Either ends the
// program, or in a build without assertions is undefined behaviour, so the
// text is refused first.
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

enum class TomlCharacter {
    outside_strings, // outside strings and comments
    after_backslash, // after a backslash (and the blanks it takes away) in a multi-line string
    table_name,      // the first of a table's name that is neither a key's nor a quote
    time_cut_short,  // a date's time of one digit, before the value ends
};

struct TomlCharacterSlip {
    std::uint32_t line;   // from 1
    std::uint32_t column; // from 1, in bytes
    TomlCharacter where;
};

// The first character that is not ASCII where the parser looks for blanks,
// that starts a table's name and is neither a key's nor a quote, or that
// is a date's time of one digit; none when there is no such character.
std::optional<TomlCharacterSlip> find_unsafe_character(std::string_view text);

} // namespace kit
