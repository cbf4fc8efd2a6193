/*
 * Takes single values out of parsed TOML, checks them and turns them into what the manifest
 * stores. A bad value does not end the reading: it is passed to note, and the helper still returns
 * something, often the same empty result as for an absent key. The Reader therefore carries the
 * outcome, in one slot for unknown keys and one for other refusals, and a caller must ask
 * refusal_of before it trusts what was filled in. File names are joined to the manifest's folder
 * here, so later code can open them as they stand.
 */
#include "manifest_values.h"

#include "access.h"
#include "nearest_key.h"
#include "number.h"

#include <algorithm>
#include <array>

namespace packark {

namespace {

// A name of the manifest as the program opens it: relative to the manifest's
// folder, unless it starts from a root ("/", "C:"). The folder is joined
// with '/', which every system takes, so that a name reads the same
// everywhere.
std::string resolved(const Reader& reader, const std::string& name) {
    if (reader.folder.empty() || kit::path_of_name(name.c_str()).has_root_path()) {
        return name;
    }
    // The empty folder has returned above, so back() has a character to look at. Both "sets" and
    // "sets/" turn "a.png" into "sets/a.png".
    return reader.folder.back() == '/' ? reader.folder + name : reader.folder + "/" + name;
}

bool is_earlier(const std::optional<ManifestError>& held, const ManifestError& error) {
    return !held || error.line < held->line;
}

bool is_valid_name(std::string_view name) {
    // Emptiness is tested first because front() of an empty string is undefined. "bg-1" passes;
    // "1bg" and "_bg" fail on their first character.
    if (name.empty() || !is_letter(name.front())) {
        return false;
    }
    return std::all_of(name.begin(), name.end(), [](char c) {
        return is_letter(c) || (c >= '0' && c <= '9') || c == '_' || c == '-';
    });
}

} // namespace

void note(Reader& reader, ManifestError error) {
    // The problem alone picks the slot, and lines are compared only within it, so an unknown key
    // never pushes out another refusal or the reverse.
    std::optional<ManifestError>& held =
        error.problem == ManifestProblem::unknown_key ? reader.unknown : reader.error;
    if (is_earlier(held, error)) {
        held = std::move(error);
    }
}

std::optional<ManifestError> refusal_of(const Reader& reader) {
    return reader.unknown ? reader.unknown : reader.error;
}

std::uint32_t line_of(const toml::node& node) {
    return node.source().begin.line;
}

namespace {

// The keys of the manifest's own, which TOML gives to the table above them
// when they are written after a table's name.
bool is_manifest_key(std::string_view key) {
    constexpr std::array<std::string_view, 4> keys = {"orientation", "palette_format", "profile",
                                                      "chips"};
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

} // namespace

void check_keys(Reader& reader, const toml::table& table, KeyList allowed, std::string_view label) {
    // toml++ keeps a table's keys sorted by name, not in file order, so the first unknown key met
    // here need not be the first written. The line comparison in note puts that right.
    for (auto&& [key, value] : table) {
        if (std::find(allowed.begin(), allowed.end(), key.str()) == allowed.end()) {
            ManifestError error{ManifestProblem::unknown_key, key.source().begin.line,
                                std::string(key.str()), std::string(label)};
            error.nearest = kit::nearest_key(key.str(), allowed);
            // Marks a key that is known one level up, such as `chips` written below a [[text]]
            // header. The label must be exactly "the manifest" for the top table, or its own keys
            // would be marked as misplaced.
            error.manifest_key = label != "the manifest" && is_manifest_key(key.str());
            note(reader, std::move(error));
        }
    }
}

namespace {

ManifestProblem manifest_problem(kit::ProfileProblem problem) {
    switch (problem) {
    case kit::ProfileProblem::syntax:
        return ManifestProblem::syntax;
    case kit::ProfileProblem::unknown_key:
        return ManifestProblem::unknown_key;
    case kit::ProfileProblem::wrong_type:
        return ManifestProblem::wrong_type;
    case kit::ProfileProblem::missing_key:
        return ManifestProblem::missing_key;
    case kit::ProfileProblem::bad_word:
        return ManifestProblem::bad_word;
    case kit::ProfileProblem::bad_number:
        return ManifestProblem::bad_number;
    case kit::ProfileProblem::bad_chips:
        return ManifestProblem::bad_chips;
    case kit::ProfileProblem::bad_chip_name:
        return ManifestProblem::bad_chip_name;
    case kit::ProfileProblem::character:
        return ManifestProblem::not_ascii;
    }
    // Reached only by a value outside the enumerators. The switch has no default, so a compiler
    // can warn when a new ProfileProblem is not mapped.
    return ManifestProblem::syntax;
}

void note_profile_error(Reader& reader, const kit::ProfileError& refusal) {
    ManifestError error{manifest_problem(refusal.problem), refusal.line, refusal.subject,
                        refusal.other};
    error.column = refusal.column;
    error.nearest = refusal.nearest;
    error.manifest_key =
        refusal.problem == kit::ProfileProblem::unknown_key && is_manifest_key(refusal.subject);
    note(reader, std::move(error));
}

} // namespace

void note_profile_refusals(Reader& reader, const kit::ProfileRefusals& refusals) {
    // Both go through note like the manifest's own refusals, so one from the profile is kept only
    // if its line is earlier than that held in the same slot.
    if (refusals.error) {
        note_profile_error(reader, *refusals.error);
    }
    if (refusals.unknown) {
        note_profile_error(reader, *refusals.unknown);
    }
}

void note_wrong_type(Reader& reader, const toml::node& node, std::string_view key,
                     std::string_view expected) {
    note(reader,
         {ManifestProblem::wrong_type, line_of(node), std::string(key), std::string(expected)});
}

// A NUL in a name would cut it short where the system reads it.
std::optional<std::string> string_of(Reader& reader, const toml::node& node, std::string_view key) {
    std::optional<std::string> text = node.value<std::string>();
    // TOML can write a NUL as an escape and std::string keeps it, so the search covers the whole
    // length and not just the part a C string would show.
    if (!node.is_string() || !text || text->find('\0') != std::string::npos) {
        note_wrong_type(reader, node, key, "a string");
        return std::nullopt;
    }
    return text;
}

std::string file_name(Reader& reader, const toml::table& table, std::string_view key,
                      std::string_view label, bool required) {
    const toml::node* node = table.get(key);
    if (node == nullptr) {
        if (required) {
            // An absent key has no line of its own, so the refusal points at the table.
            note(reader, {ManifestProblem::missing_key, line_of(table), std::string(key),
                          std::string(label)});
        }
        return {};
    }
    const std::optional<std::string> name = string_of(reader, *node, key);
    if (!name) {
        return {};
    }
    // Without this test an empty name would resolve to the folder itself: "sets" and "" would give
    // "sets/".
    if (name->empty()) {
        note(reader, {ManifestProblem::empty_value, line_of(*node), std::string(key)});
        return {};
    }
    return resolved(reader, *name);
}

std::vector<std::string> file_names(Reader& reader, const toml::table& table, std::string_view key,
                                    std::size_t count, std::string_view expected) {
    const toml::node* node = table.get(key);
    if (node == nullptr) {
        return {};
    }
    const toml::array* array = node->as_array();
    if (array == nullptr || array->size() != count) {
        note_wrong_type(reader, *node, key, expected);
        return {};
    }
    std::vector<std::string> names;
    for (const toml::node& element : *array) {
        const std::optional<std::string> name =
            element.is_string() ? element.value<std::string>() : std::nullopt;
        // One bad element drops the whole list, so a caller gets either `count` names or none. The
        // refusal points at the list, not at the element.
        if (!name || name->empty() || name->find('\0') != std::string::npos) {
            note_wrong_type(reader, *node, key, expected);
            return {};
        }
        names.push_back(resolved(reader, *name));
    }
    return names;
}

const toml::table* table_of(Reader& reader, const toml::node& node, std::string_view key) {
    const toml::table* table = node.as_table();
    if (table == nullptr) {
        note_wrong_type(reader, node, key, "a table");
    }
    return table;
}

const toml::array* tables_of(Reader& reader, const toml::node& node, std::string_view key,
                             std::string_view expected) {
    const toml::array* array = node.as_array();
    // A result that is not null promises that every element is a table, so callers may dereference
    // as_table() without a test.
    if (array == nullptr || !array->is_array_of_tables()) {
        note_wrong_type(reader, node, key, expected);
        return nullptr;
    }
    return array;
}

// An asset name: an ASCII letter, then letters, digits, '_' or '-', so that
// it reads the same in the listing and makes a name in a header.
bool is_letter(char c) {
    // Plain ranges do not depend on the locale, and the bytes of a character beyond ASCII fall
    // outside both.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

std::string asset_name(Reader& reader, const toml::table& table, std::string_view label,
                       const char* fallback) {
    const toml::node* node = table.get("name");
    if (node == nullptr) {
        if (fallback == nullptr) {
            note(reader,
                 {ManifestProblem::missing_key, line_of(table), "name", std::string(label)});
        }
        return fallback == nullptr ? std::string() : fallback;
    }
    std::optional<std::string> name = string_of(reader, *node, "name");
    // A bad name is noted but still returned, so a name that comes back is not proof that it
    // passed. An empty string is refused here too.
    if (name && !is_valid_name(*name)) {
        note(reader, {ManifestProblem::bad_name, line_of(*node), *name});
    }
    return name.value_or(std::string());
}

std::optional<std::int64_t> asset_at(Reader& reader, const toml::table& table) {
    const toml::node* node = table.get("at");
    if (node == nullptr) {
        return std::nullopt;
    }
    // An integer is returned as written, negative ones included; its range is not tested here.
    if (const std::optional<std::int64_t> number = node->value_exact<std::int64_t>()) {
        return number;
    }
    const std::optional<std::string> text = node->value_exact<std::string>();
    if (!text) {
        note_wrong_type(reader, *node, "at", "\"auto\" or a byte offset");
        return std::nullopt;
    }
    if (*text == "auto") {
        return std::nullopt;
    }
    const std::optional<std::int64_t> offset = kit::parse_offset(text->c_str());
    // The parser gets a C string, which ends at the first NUL, so anything after one would be
    // ignored unnoticed. The search refuses such a text.
    if (!offset || text->find('\0') != std::string::npos) {
        note(reader, {ManifestProblem::bad_at, line_of(*node), *text});
        return std::nullopt;
    }
    return offset;
}

std::optional<int> asset_bank(Reader& reader, const toml::table& table, int banks) {
    const toml::node* node = table.get("bank");
    // An integer node gives an empty optional, which is unequal to "auto", and goes on to the
    // number below. Any other string, even "2", is refused as a wrong type.
    if (node == nullptr || node->value_exact<std::string>() == "auto") {
        return std::nullopt;
    }
    const std::optional<std::int64_t> number = node->value_exact<std::int64_t>();
    if (!number) {
        note_wrong_type(reader, *node, "bank", "\"auto\" or a bank number");
        return std::nullopt;
    }
    // The upper end is exclusive: with 4 banks, 3 passes and 4 is noted. The test also keeps the
    // cast to int below from losing bits.
    if (*number < 0 || *number >= banks) {
        note(reader, {ManifestProblem::bad_bank,
                      line_of(*node),
                      std::to_string(*number),
                      {},
                      static_cast<std::uint32_t>(banks)});
        return std::nullopt;
    }
    return static_cast<int>(*number);
}

std::optional<std::int64_t> number_in(Reader& reader, const toml::table& table,
                                      std::string_view key, std::int64_t least, std::int64_t most,
                                      std::string_view noun) {
    const toml::node* node = table.get(key);
    if (node == nullptr) {
        return std::nullopt;
    }
    const std::optional<std::int64_t> number = node->value_exact<std::int64_t>();
    if (!number) {
        note_wrong_type(reader, *node, key, "a number");
        return std::nullopt;
    }
    // Both ends are allowed, unlike the count in asset_bank. For `ascii`, 255 passes, while 300 is
    // noted with "an ASCII code from 0 to 255".
    if (*number < least || *number > most) {
        note(reader, {ManifestProblem::bad_number, line_of(*node), std::to_string(*number),
                      std::string(noun) + " from " + std::to_string(least) + " to " +
                          std::to_string(most)});
        return std::nullopt;
    }
    return number;
}

bool switch_of(Reader& reader, const toml::table& table, std::string_view key) {
    const toml::node* node = table.get(key);
    if (node == nullptr) {
        return false;
    }
    // Only a TOML boolean counts; 1 or "true" is noted as a wrong type and read as false.
    const std::optional<bool> value = node->value_exact<bool>();
    if (!value) {
        note_wrong_type(reader, *node, key, "true or false");
    }
    return value.value_or(false);
}

// Names start with a letter and numbers never do, so the two cannot be
// confused.
MapOffset map_offset(Reader& reader, const toml::table& table) {
    const toml::node* node = table.get("offset");
    if (node == nullptr) {
        return {};
    }
    if (const std::optional<std::int64_t> number = node->value_exact<std::int64_t>()) {
        // The cast to unsigned comes before the remainder so that negative offsets wrap: -1 gives
        // 255, where a signed remainder would give -1. 300 gives 44.
        const auto low = static_cast<std::uint64_t>(*number) % 256;
        return {static_cast<std::uint8_t>(low), {}};
    }
    const std::optional<std::string> text = node->value_exact<std::string>();
    if (!text) {
        note_wrong_type(reader, *node, "offset", "a number or an asset's name");
        return {};
    }
    // The name is passed on without a check that such an asset exists, and the 0 beside it is only
    // a placeholder for the number.
    if (!text->empty() && is_letter(text->front())) {
        return {0, *text};
    }
    const std::optional<std::uint8_t> low = kit::parse_offset_mod_256(text->c_str());
    if (!low || text->find('\0') != std::string::npos) {
        note(reader, {ManifestProblem::bad_offset, line_of(*node), *text});
        return {};
    }
    return {*low, {}};
}

} // namespace packark
