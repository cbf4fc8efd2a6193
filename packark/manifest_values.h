// The values of a manifest as its reader takes them from the parsed TOML:
// each helper checks one value, notes the refusal of a wrong one and gives
// what the manifest is to hold.
#pragma once

#include "manifest.h"
#include "profile_values.h"

#define TOML_EXCEPTIONS 0
#include <toml++/toml.hpp>

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace packark {

using Keys = std::initializer_list<std::string_view>;
using KeyList = std::span<const std::string_view>;

// What the reader has found so far: the manifest being filled, the folder
// that its file names are relative to, and the refusals of the earliest
// lines. An unknown key comes before any other refusal: a misspelt key
// also makes a required one missing, and the misspelling is the fault.
struct Reader {
    Manifest& manifest;
    std::string folder;
    std::optional<ManifestError> error{};
    std::optional<ManifestError> unknown{};
};

void note(Reader& reader, ManifestError error);

// The refusal that the reading gives: the unknown key, else the earliest.
std::optional<ManifestError> refusal_of(const Reader& reader);

std::uint32_t line_of(const toml::node& node);

// Every key of the table must be one of `allowed`.
void check_keys(Reader& reader, const toml::table& table, KeyList allowed, std::string_view label);
inline void check_keys(Reader& reader, const toml::table& table, Keys allowed,
                       std::string_view label) {
    check_keys(reader, table, KeyList(allowed.begin(), allowed.size()), label);
}

// Notes the refusals of a profile the manifest describes ([custom]) as the
// manifest's own, at their lines of the manifest.
void note_profile_refusals(Reader& reader, const kit::ProfileRefusals& refusals);

void note_wrong_type(Reader& reader, const toml::node& node, std::string_view key,
                     std::string_view expected);

// A string value: nullopt, and the refusal noted, when it is not one.
std::optional<std::string> string_of(Reader& reader, const toml::node& node, std::string_view key);

// A file name under `key`, relative to the manifest's folder; empty when the
// key is absent (noted as missing when `required`) or its value is refused.
std::string file_name(Reader& reader, const toml::table& table, std::string_view key,
                      std::string_view label, bool required);

// A list of exactly `count` file names, or none when the key is absent.
std::vector<std::string> file_names(Reader& reader, const toml::table& table, std::string_view key,
                                    std::size_t count, std::string_view expected);

const toml::table* table_of(Reader& reader, const toml::node& node, std::string_view key);

const toml::array* tables_of(Reader& reader, const toml::node& node, std::string_view key,
                             std::string_view expected);

bool is_letter(char c);

// The asset's name; `fallback` when the key is absent, or refused as missing
// when there is none.
std::string asset_name(Reader& reader, const toml::table& table, std::string_view label,
                       const char* fallback);

// `at`: "auto" (also when absent), a TOML integer, or a string by the kit's
// offset rule ("0x2000", " 512").
std::optional<std::int64_t> asset_at(Reader& reader, const toml::table& table);

// `bank`: "auto" (also when absent) or a number from 0 to `banks` - 1.
std::optional<int> asset_bank(Reader& reader, const toml::table& table, int banks);

// An integer from `least` to `most` under `key`, or none when the key is
// absent or its value is refused; `noun` names it in a refusal ("a tile
// code").
std::optional<std::int64_t> number_in(Reader& reader, const toml::table& table,
                                      std::string_view key, std::int64_t least, std::int64_t most,
                                      std::string_view noun);

// A boolean under `key`; false when the key is absent or its value refused.
bool switch_of(Reader& reader, const toml::table& table, std::string_view key);

// `offset` of a map: a number (modulo 256) or an asset's name.
MapOffset map_offset(Reader& reader, const toml::table& table);

} // namespace packark
