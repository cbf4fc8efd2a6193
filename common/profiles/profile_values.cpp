/*
 * Checks single values of a parsed profile and gathers what is wrong in one ProfileRefusals passed
 * from check to check. A failed check goes through note, which holds on to the earliest line, and
 * hands back no usable value, so a reader can go on to the other keys and ask refusal_of once at
 * the end. An empty result says only that there is no value; the reason, if there is one, is in
 * the refusals.
 */
#include "profile_values.h"

#include "nearest_key.h"

#include <algorithm>
#include <span>
#include <utility>

namespace kit {

void note(ProfileRefusals& refusals, ProfileError error) {
    std::optional<ProfileError>& held =
        error.problem == ProfileProblem::unknown_key ? refusals.unknown : refusals.error;
    if (!held || error.line < held->line) {
        held = std::move(error);
    }
}

std::optional<ProfileError> refusal_of(const ProfileRefusals& refusals) {
    return refusals.unknown ? refusals.unknown : refusals.error;
}

std::uint32_t line_of(const toml::node& node) {
    return node.source().begin.line;
}

void check_keys(ProfileRefusals& refusals, const toml::table& table,
                std::initializer_list<std::string_view> allowed, std::string_view label) {
    const std::span<const std::string_view> keys(allowed.begin(), allowed.size());
    // toml++ walks a table in the order of its keys, not of the file; note still ends up with the
    // earliest line.
    for (auto&& [key, value] : table) {
        if (std::find(keys.begin(), keys.end(), key.str()) == keys.end()) {
            ProfileError error{ProfileProblem::unknown_key, key.source().begin.line,
                               std::string(key.str()), std::string(label)};
            error.nearest = nearest_key(key.str(), keys);
            note(refusals, std::move(error));
        }
    }
}

void note_wrong_type(ProfileRefusals& refusals, const toml::node& node, std::string_view key,
                     std::string_view expected) {
    note(refusals,
         {ProfileProblem::wrong_type, line_of(node), std::string(key), std::string(expected)});
}

// A NUL in a name would cut it short where the system reads it.
std::optional<std::string> string_of(ProfileRefusals& refusals, const toml::node& node,
                                     std::string_view key) {
    std::optional<std::string> text = node.value<std::string>();
    if (!node.is_string() || !text || text->find('\0') != std::string::npos) {
        note_wrong_type(refusals, node, key, "a string");
        return std::nullopt;
    }
    return text;
}

const toml::table* table_of(ProfileRefusals& refusals, const toml::node& node,
                            std::string_view key) {
    const toml::table* table = node.as_table();
    if (table == nullptr) {
        note_wrong_type(refusals, node, key, "a table");
    }
    return table;
}

const toml::array* tables_of(ProfileRefusals& refusals, const toml::node& node,
                             std::string_view key, std::string_view expected) {
    const toml::array* array = node.as_array();
    // An empty array does not count as an array of tables in toml++, so an empty list is refused
    // too.
    if (array == nullptr || !array->is_array_of_tables()) {
        note_wrong_type(refusals, node, key, expected);
        return nullptr;
    }
    return array;
}

std::optional<std::int64_t> number_from(ProfileRefusals& refusals, const toml::node& node,
                                        std::string_view key, std::int64_t least, std::int64_t most,
                                        std::string_view noun) {
    // value_exact converts nothing: 3.0 is refused as a wrong type, not rounded.
    const std::optional<std::int64_t> number = node.value_exact<std::int64_t>();
    if (!number) {
        note_wrong_type(refusals, node, key, "a number");
        return std::nullopt;
    }
    if (*number < least || *number > most) {
        // Noun "a chip's size" with the range 1 to 8 notes a 9 as "9" and "a chip's size from 1 to
        // 8".
        note(refusals, {ProfileProblem::bad_number, line_of(node), std::to_string(*number),
                        std::string(noun) + " from " + std::to_string(least) + " to " +
                            std::to_string(most)});
        return std::nullopt;
    }
    return number;
}

std::optional<std::int64_t> number_in(ProfileRefusals& refusals, const toml::table& table,
                                      std::string_view key, std::int64_t least, std::int64_t most,
                                      std::string_view noun) {
    const toml::node* node = table.get(key);
    // An absent key notes nothing, so a caller that requires it must note that itself.
    if (node == nullptr) {
        return std::nullopt;
    }
    return number_from(refusals, *node, key, least, most, noun);
}

} // namespace kit
