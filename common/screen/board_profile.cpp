/*
 * Turns a named profile file into the BoardNumbers that place layers and sprites. The name is
 * checked, the file read, its text scanned and then parsed, and the two keys of interest are taken
 * from the top table; the first step that fails ends the load. A bad name or an unread file gives
 * unknown with no message, while a fault in the text gives refused with file and line. Other keys
 * are passed over without a check.
 */
#include "board_profile.h"

#include "access.h"
#include "profile_folder.h"
#include "toml_guard.h"

// Must stand before the include: with exceptions off, toml::parse returns a result to be tested
// instead of throwing.
#define TOML_EXCEPTIONS 0
#include <toml++/toml.hpp>

#include <cstdint>
#include <optional>
#include <vector>

namespace kit {

namespace {

// A profile file is a short text; one larger than this is not one.
constexpr std::size_t most_profile_bytes = 1048576;

std::string at_line(const std::string& file, const toml::node& node) {
    return file + ", line " + std::to_string(node.source().begin.line) + ": ";
}

// A whole number from `least` to `most`, or none.
std::optional<int> number_of(const toml::node& node, int least, int most) {
    const std::optional<std::int64_t> value = node.value_exact<std::int64_t>();
    if (!value || *value < least || *value > most) {
        return std::nullopt;
    }
    // The range was checked against int bounds first, so the cast loses nothing.
    return static_cast<int>(*value);
}

BoardLoad refused(std::string message) {
    return {BoardStatus::refused, std::move(message), {}};
}

} // namespace

BoardLoad load_board(std::string_view name, const std::string& folder) {
    if (!is_profile_name(name) || name == "custom") {
        return {};
    }
    const std::string file = folder + "/" + std::string(name) + ".toml";
    std::vector<std::uint8_t> bytes;
    const FileRead read = read_whole_file(file.c_str(), bytes, most_profile_bytes);
    if (read.outcome != ReadOutcome::ok) {
        return {};
    }
    const std::string text(bytes.begin(), bytes.end());
    // Comes before toml::parse, so a text with such a slip never reaches the parser.
    if (const std::optional<TomlSlip> slip = find_brace_in_list(text)) {
        return refused(file + ", line " + std::to_string(slip->line) + ": " +
                       std::string(slip->description));
    }
    toml::parse_result parsed = toml::parse(text);
    if (!parsed) {
        return refused(file + ", line " + std::to_string(parsed.error().source().begin.line) +
                       ": " + std::string(parsed.error().description()));
    }
    const toml::table& table = parsed.table();
    // These stay 0 for absent keys, which is not the common board: layer_x becomes 16, not 19.
    // Offsets 3, 0 and 3 hidden pixels give 19.
    int offset_x = 0;
    int offset_y = 0;
    int hidden = 0;
    if (const toml::node* node = table.get("layer_offsets")) {
        const toml::array* pair = node->as_array();
        // The size is tested before the index, so [3] and [3, 0, 1] give none and are refused
        // below.
        const std::optional<int> x =
            pair != nullptr && pair->size() == 2 ? number_of((*pair)[0], -512, 512) : std::nullopt;
        const std::optional<int> y =
            pair != nullptr && pair->size() == 2 ? number_of((*pair)[1], -512, 512) : std::nullopt;
        if (!x || !y) {
            return refused(at_line(file, *node) +
                           "layer_offsets must be a list of 2 numbers (x, y)");
        }
        offset_x = *x;
        offset_y = *y;
    }
    if (const toml::node* node = table.get("hidden_sprite_pixels")) {
        const std::optional<int> count = number_of(*node, 0, 15);
        if (!count) {
            return refused(at_line(file, *node) +
                           "hidden_sprite_pixels must be a number from 0 to 15");
        }
        hidden = *count;
    }
    return {BoardStatus::ok, {}, board_numbers(offset_x, offset_y, hidden)};
}

} // namespace kit
