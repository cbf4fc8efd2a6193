/*
 * Reads a board profile from a TOML file, or from a table already parsed, into a Profile.
 * load_profile finds and reads the file, read_profile_text checks and parses its text, and
 * read_profile_table walks the keys. The readers share one ProfileRefusals: on a problem they note
 * it and go on with a default value, so a profile may be filled in part although it is refused.
 * Only after the whole walk does load_profile ask refusal_of whether it stands.
 */
#include "profile_reader.h"

#include "access.h"
#include "profile_folder.h"
#include "toml_guard.h"
#include "toml_words.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace kit {

namespace {

// A profile file is a short text; one larger than this is not one.
constexpr std::size_t most_profile_bytes = 1048576;

// A chip file's name stands beside the others in the chips' folder: a
// plain name of letters, digits, '.', '_' and '-', not "." or "..".
bool is_chip_name(std::string_view name) {
    // "." and ".." consist of allowed characters, so they have to be refused by themselves.
    if (name.empty() || name == "." || name == "..") {
        return false;
    }
    return std::all_of(name.begin(), name.end(), [](char c) {
        // The ranges are spelled out so that the locale has no say: a letter outside ASCII is
        // refused.
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '.' || c == '_' || c == '-';
    });
}

// The label becomes the subject and the reason the other text, which the message joins as "label:
// reason".
void note_chips(ProfileRefusals& reader, const toml::node& node, std::string_view label,
                std::string_view reason) {
    note(reader,
         {ProfileProblem::bad_chips, line_of(node), std::string(label), std::string(reason)});
}

// A missing key gives an empty list without a note, because "zeros" may be left out; for "chips",
// check_region notes the empty list.
std::vector<ProfileChip> read_chip_list(ProfileRefusals& reader, const toml::table& table,
                                        std::string_view key, std::string_view label) {
    std::vector<ProfileChip> chips;
    const toml::node* node = table.get(key);
    if (node == nullptr) {
        return chips;
    }
    const std::string expected = "a list of tables (" + std::string(label) + " chips)";
    const toml::array* list = tables_of(reader, *node, key, expected);
    if (list == nullptr) {
        return chips;
    }
    for (const toml::node& element : *list) {
        // The dereference relies on tables_of having returned only a list whose elements are all
        // tables.
        const toml::table& chip_table = *element.as_table();
        const std::string chip_label = std::string(label) + " " + std::string(key);
        check_keys(reader, chip_table, {"name", "size"}, chip_label);
        ProfileChip chip;
        if (const toml::node* name = chip_table.get("name")) {
            if (const std::optional<std::string> text = string_of(reader, *name, "name")) {
                if (is_chip_name(*text)) {
                    chip.name = *text;
                } else {
                    note(reader, {ProfileProblem::bad_chip_name, line_of(*name), *text});
                }
            }
        } else {
            note(reader, {ProfileProblem::missing_key, line_of(chip_table), "name", chip_label});
        }
        if (chip_table.get("size") == nullptr) {
            note(reader, {ProfileProblem::missing_key, line_of(chip_table), "size", chip_label});
        }
        chip.size = static_cast<std::size_t>(
            number_in(reader, chip_table, "size", 2, most_tile_space, "a chip's size").value_or(0));
        // A size that was missing or refused is 0 here, which is even, so it gets no second note.
        // 65537 lies in the range and is caught by this test.
        if (chip.size % 2 != 0) {
            note_chips(reader, chip_table, chip_label, "a chip holds 16-bit words: an even size");
        }
        // A chip with a noted problem is added all the same, with an empty name or a size of 0, so
        // that the number of chips check_region sees is the number the file lists.
        chips.push_back(std::move(chip));
    }
    return chips;
}

// A region's chips must suit its layout, be of one size and hold at most
// `most` bytes together.
void check_region(ProfileRefusals& reader, const toml::table& table, std::string_view label,
                  const ProfileRegion& region, std::size_t most) {
    // This covers a missing list and an empty one, and must return: front() below needs at least
    // one chip.
    if (region.chips.empty()) {
        note(reader, {ProfileProblem::missing_key, line_of(table), "chips", std::string(label)});
        return;
    }
    if (!layout_fits(region.layout, region.chips.size())) {
        note_chips(reader, table, label,
                   region.layout == ChipLayout::single
                       ? "a \"single\" load takes one chip"
                       : "a \"byte-pairs\" load takes its chips in pairs");
    }
    const std::size_t size = region.chips.front().size;
    // Each chip is compared with the first, so one note covers the region however many chips
    // differ.
    if (std::any_of(region.chips.begin(), region.chips.end(),
                    [&](const ProfileChip& chip) { return chip.size != size; })) {
        note_chips(reader, table, label, "its chips must be of one size");
    }
    // The limit itself is allowed: four chips of 524288 bytes make exactly 2097152, and two more
    // of them are refused.
    if (region_size(region) > most) {
        note_chips(reader, table, label,
                   "its chips hold more than " + std::to_string(most) + " bytes");
    }
}

// `zeros_allowed` decides whether "zeros" is a known key and `zeros` receives its list, so the two
// must be given together: with the flag alone the key would be accepted and never read.
ProfileRegion read_region(ProfileRefusals& reader, const toml::table& table, std::string_view label,
                          std::size_t most, bool zeros_allowed, std::vector<ProfileChip>* zeros) {
    if (zeros_allowed) {
        check_keys(reader, table, {"load", "chips", "zeros"}, label);
    } else {
        check_keys(reader, table, {"load", "chips"}, label);
    }
    ProfileRegion region;
    if (const toml::node* node = table.get("load")) {
        if (const std::optional<std::string> text = string_of(reader, *node, "load")) {
            if (const std::optional<ChipLayout> layout = chip_layout_named(*text)) {
                // Without a known word the region keeps ChipLayout::single, and check_region then
                // judges the number of chips by that.
                region.layout = *layout;
            } else {
                note(reader, {ProfileProblem::bad_word, line_of(*node), *text,
                              std::string(chip_layout_words)});
            }
        }
    } else {
        note(reader, {ProfileProblem::missing_key, line_of(table), "load", std::string(label)});
    }
    region.chips = read_chip_list(reader, table, "chips", label);
    // Needs both the layout and the chips, so it comes after the two are read.
    check_region(reader, table, label, region, most);
    if (zeros != nullptr) {
        *zeros = read_chip_list(reader, table, "zeros", label);
    }
    return region;
}

// `label` names the table that should hold "tiles", for the note of a missing key; `prefix` builds
// the name of the inner tables for the notes about them.
void read_tile_regions(ProfileRefusals& reader, const toml::table& table, std::string_view label,
                       std::string_view prefix, Profile& profile) {
    const std::string tiles_label = "[[" + std::string(prefix) + "tiles]]";
    const toml::node* node = table.get("tiles");
    if (node == nullptr) {
        note(reader, {ProfileProblem::missing_key, line_of(table), "tiles", std::string(label)});
        return;
    }
    const toml::array* list =
        tables_of(reader, *node, "tiles", "a list of tables (" + tiles_label + ")");
    if (list == nullptr) {
        return;
    }
    // Too many regions are noted but still read, so profile.tiles may hold more than
    // most_tile_layers in a refused profile.
    if (list->size() > most_tile_layers) {
        note_chips(reader, *node, tiles_label, "a board has one or two tile-layer chips");
    }
    for (const toml::node& element : *list) {
        profile.tiles.push_back(
            read_region(reader, *element.as_table(), tiles_label, most_tile_space, false, nullptr));
    }
}

// A pair of offsets (x, y) under `key`, each from -512 to 512: a layer
// further away than its own width is no board's.
void read_offsets(ProfileRefusals& reader, const toml::table& table, std::string_view key,
                  std::array<int, 2>& offsets) {
    // An absent key leaves the offsets as the caller had them, which is (0, 0) in a new Profile.
    const toml::node* node = table.get(key);
    if (node == nullptr) {
        return;
    }
    const toml::array* pair = node->as_array();
    if (pair == nullptr || pair->size() != 2 || !(*pair)[0].is_integer() ||
        !(*pair)[1].is_integer()) {
        note_wrong_type(reader, *node, key, "a list of 2 numbers (x, y)");
        return;
    }
    // Each number falls back to 0 by itself; the other one of the pair is kept.
    for (std::size_t i = 0; i < 2; ++i) {
        offsets[i] = static_cast<int>(
            number_from(reader, (*pair)[i], key, -512, 512, "a layer offset").value_or(0));
    }
}

// Keys that are absent leave the Profile's defaults, as do a palette format or rotation that is
// not accepted.
void read_profile_words(ProfileRefusals& reader, const toml::table& table, Profile& profile) {
    if (const toml::node* node = table.get("description")) {
        profile.description = string_of(reader, *node, "description").value_or("");
    }
    if (const toml::node* node = table.get("palette_format")) {
        if (const std::optional<std::string> text = string_of(reader, *node, "palette_format")) {
            if (const auto format = palette_format_named(*text)) {
                profile.palette_format = *format;
            } else {
                note(reader, {ProfileProblem::bad_word, line_of(*node), *text,
                              "\"rgbx444\", \"rgbx444-lsb\", \"xrgb555\" or \"xbgr555\""});
            }
        }
    }
    if (const toml::node* node = table.get("rotation")) {
        // value_exact takes only a TOML integer: 270.0 or "270" is noted as a wrong type, 90 as a
        // bad number.
        const std::optional<std::int64_t> rotation = node->value_exact<std::int64_t>();
        if (!rotation) {
            note_wrong_type(reader, *node, "rotation", "a number");
        } else if (*rotation != 0 && *rotation != 270) {
            note(reader, {ProfileProblem::bad_number, line_of(*node), std::to_string(*rotation),
                          "a rotation of 0 or 270"});
        } else {
            profile.rotation = static_cast<int>(*rotation);
        }
    }
    profile.hidden_sprite_pixels = static_cast<int>(
        number_in(reader, table, "hidden_sprite_pixels", 0, 15, "a count of pixels").value_or(0));
    read_offsets(reader, table, "layer_offsets", profile.layer_offsets);
    read_offsets(reader, table, "flip_layer_offsets", profile.flip_layer_offsets);
    read_offsets(reader, table, "flip_text_offsets", profile.flip_text_offsets);
    // Must follow hidden_sprite_pixels, which is its fallback: with 8 there and no key here, the
    // flipped screen hides 8 too. Unlike that count, this one may be negative.
    profile.flip_hidden_sprite_pixels = static_cast<int>(
        number_in(reader, table, "flip_hidden_sprite_pixels", -15, 15, "a count of pixels")
            .value_or(profile.hidden_sprite_pixels));
}

} // namespace

std::size_t region_size(const ProfileRegion& region) {
    std::size_t size = 0;
    for (const ProfileChip& chip : region.chips) {
        size += chip.size;
    }
    return size;
}

// `label` is either "the profile", for a file's top level, or a table's name in brackets; it is
// quoted in the notes and gives the names of the inner tables.
void read_profile_table(ProfileRefusals& reader, const toml::table& table, std::string_view label,
                        Profile& profile) {
    check_keys(reader, table,
               {"description", "palette_format", "rotation", "hidden_sprite_pixels",
                "layer_offsets", "flip_layer_offsets", "flip_text_offsets",
                "flip_hidden_sprite_pixels", "tiles", "sprites"},
               label);
    read_profile_words(reader, table, profile);
    // The brackets are cut off and a dot added: "[board]" gives "board.", and so "[[board.tiles]]"
    // and "[board.sprites]". A file's top level has no prefix and gives "[[tiles]]".
    const std::string prefix =
        label == "the profile" ? "" : std::string(label.substr(1, label.size() - 2)) + ".";
    read_tile_regions(reader, table, label, prefix, profile);
    const std::string sprites_label = "[" + prefix + "sprites]";
    if (const toml::node* node = table.get("sprites")) {
        if (const toml::table* sprites = table_of(reader, *node, "sprites")) {
            // Only the sprite region may list "zeros"; they are kept in the profile itself,
            // outside the region, and do not count towards its size.
            profile.sprites = read_region(reader, *sprites, sprites_label, most_sprite_space, true,
                                          &profile.zeros);
        }
    } else {
        note(reader, {ProfileProblem::missing_key, line_of(table), "sprites", std::string(label)});
    }
}

namespace {

// Reads a profile file's text into `profile`, or notes its syntax error.
void read_profile_text(ProfileRefusals& reader, const std::string& text, Profile& profile) {
    if (const std::optional<TomlSlip> slip = find_brace_in_list(text)) {
        note(reader, {ProfileProblem::syntax,
                      slip->line,
                      std::string(slip->description),
                      {},
                      {},
                      slip->column});
    }
    if (const std::optional<TomlCharacterSlip> slip = find_unsafe_character(text)) {
        note(reader, {ProfileProblem::character,
                      slip->line,
                      toml_character_text(slip->where),
                      {},
                      {},
                      slip->column});
    }
    // Both checks above run on the raw text, and a find by either ends the reading here, before
    // toml::parse sees the text.
    if (reader.error) {
        return;
    }
    // The result is tested and not caught, which is toml++'s form without exceptions; with them
    // parse_result would be a plain table that has no error().
    toml::parse_result parsed = toml::parse(text);
    if (!parsed) {
        const toml::parse_error& error = parsed.error();
        note(reader, {ProfileProblem::syntax,
                      error.source().begin.line,
                      std::string(error.description()),
                      {},
                      {},
                      error.source().begin.column});
        return;
    }
    // The label must be exactly these words, since read_profile_table compares it to leave out the
    // prefix.
    read_profile_table(reader, parsed.table(), "the profile", profile);
}

} // namespace

// A name that is not allowed and a file that cannot be read both return early with the status
// ProfileLoad starts with; only a file that was read becomes `refused` or `ok`. "custom" is turned
// away because it marks a profile that a manifest describes.
ProfileLoad load_profile(std::string_view name, const std::string& folder) {
    ProfileLoad load;
    if (!is_profile_name(name) || name == "custom") {
        return load;
    }
    // Set before the reading, so that the caller has the path even when the file could not be
    // read.
    load.file = folder + "/" + std::string(name) + ".toml";
    std::vector<std::uint8_t> bytes;
    const FileRead read = read_whole_file(load.file.c_str(), bytes, most_profile_bytes);
    if (read.outcome != ReadOutcome::ok) {
        return load;
    }
    ProfileRefusals refusals;
    read_profile_text(refusals, std::string(bytes.begin(), bytes.end()), load.profile);
    if (std::optional<ProfileError> error = refusal_of(refusals)) {
        load.status = ProfileStatus::refused;
        load.error = std::move(error);
        return load;
    }
    load.status = ProfileStatus::ok;
    // The name comes from the argument, as a profile file has no key for it.
    load.profile.name = std::string(name);
    return load;
}

} // namespace kit
