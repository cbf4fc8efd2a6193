// The values of a board profile as its reader takes them from the parsed
// TOML: each helper checks one value and notes the refusal of a wrong one.
#pragma once

#include "profile_refusal.h"

#ifndef TOML_EXCEPTIONS
#define TOML_EXCEPTIONS 0
#endif
#include <toml++/toml.hpp>

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace kit {

// The refusals of the earliest lines. An unknown key comes before any
// other refusal: a misspelt key also makes a required one missing, and the
// misspelling is the fault.
struct ProfileRefusals {
    std::optional<ProfileError> error{};
    std::optional<ProfileError> unknown{};
};

void note(ProfileRefusals& refusals, ProfileError error);

// The refusal the reading gives: the unknown key, else the earliest.
std::optional<ProfileError> refusal_of(const ProfileRefusals& refusals);

std::uint32_t line_of(const toml::node& node);

// Every key of the table must be one of `allowed`.
void check_keys(ProfileRefusals& refusals, const toml::table& table,
                std::initializer_list<std::string_view> allowed, std::string_view label);

void note_wrong_type(ProfileRefusals& refusals, const toml::node& node, std::string_view key,
                     std::string_view expected);

// A string value: nullopt, and the refusal noted, when it is not one.
std::optional<std::string> string_of(ProfileRefusals& refusals, const toml::node& node,
                                     std::string_view key);

const toml::table* table_of(ProfileRefusals& refusals, const toml::node& node,
                            std::string_view key);

const toml::array* tables_of(ProfileRefusals& refusals, const toml::node& node,
                             std::string_view key, std::string_view expected);

// A whole number from `least` to `most`, or none when it is refused; `noun`
// names it in a refusal ("a chip's size").
std::optional<std::int64_t> number_from(ProfileRefusals& refusals, const toml::node& node,
                                        std::string_view key, std::int64_t least, std::int64_t most,
                                        std::string_view noun);

// The same under `key` of `table`, or none when the key is absent.
std::optional<std::int64_t> number_in(ProfileRefusals& refusals, const toml::table& table,
                                      std::string_view key, std::int64_t least, std::int64_t most,
                                      std::string_view noun);

} // namespace kit
