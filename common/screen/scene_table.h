// Reading the tables that describe a screen (showark's scene, packark's
// [[screen]] tables): the words both take alike, each mistake kept with
// its line and column. Each program names its own tables: `prefix` comes
// before a table's key where a refusal names the table ("screen." makes
// [screen.priority]).
#pragma once

#include "screen_parts.h"

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#ifndef TOML_EXCEPTIONS
#define TOML_EXCEPTIONS 0
#endif
#include <toml++/toml.hpp>

namespace kit {

// Where a value stands in a table's text, counted from 1.
struct TablePlace {
    std::uint32_t line = 0;
    std::uint32_t column = 0;
};

// A refusal: where, and the sentence that says what is wrong (no full stop).
struct TableError {
    TablePlace place;
    std::string text;
};

TablePlace place_of(const toml::node& node);

// The first refusal, and the program's names for its tables.
struct TableReader {
    // A constructor rather than a brace list: GCC 12 at -O3 takes the error
    // of a brace-built reader for uninitialised (its false warning).
    TableReader(std::string table_prefix, bool refuse_scroll_as_list)
        : prefix(std::move(table_prefix)), scroll_as_list(refuse_scroll_as_list) {}

    std::string prefix;
    // A scroll list of two values that are not both whole numbers: refused
    // as a list (showark), or at the value (packark).
    bool scroll_as_list = false;
    std::optional<TableError> error{};

    bool refuse(TablePlace place, std::string text);
    bool refuse(const toml::node& node, std::string text);
};

// Refuses the first key of `table` that is not one of `keys`.
bool check_keys(TableReader& reader, const toml::table& table, std::string_view table_name,
                std::initializer_list<std::string_view> keys);

void take_bool(TableReader& reader, const toml::table& table, std::string_view key, bool& value);

// A whole number from `least` to `most`.
bool take_number(TableReader& reader, const toml::node& node, std::string_view key, int least,
                 int most, int& value);
void take_number(TableReader& reader, const toml::table& table, std::string_view key, int least,
                 int most, int& value);

// The table under `key`, or none; another value is refused.
const toml::table* table_of(TableReader& reader, const toml::table& root, std::string_view key);

// `scroll = [x, y]`: any 16-bit number, signed or not (only the map's width
// and height count).
void take_scroll(TableReader& reader, const toml::table& table, int& x, int& y);

// The [priority] table under `root`: the levels 0 to 15, or none.
std::optional<Priority> read_priority(TableReader& reader, const toml::table& root);

// Where a placed frame stands: its frame (and where it is named, or the
// table's place), x and y.
void take_placement(TableReader& reader, const toml::table& entry, int& frame,
                    TablePlace& frame_place, int& x, int& y);

// Parses a table's text, or gives its syntax error (a brace in a list is
// named as the kit names it).
std::optional<TableError> parse_table_text(std::string_view text, toml::parse_result& parsed);

// "NAME, line L, column C: TEXT.", a line feed at the end.
std::string describe(const TableError& error, std::string_view file_name);

} // namespace kit
