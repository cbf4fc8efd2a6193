#include "profile_reader.h"
#include "profile_table.h"
#include "toml_guard.h"

#include "access.h"

#include <algorithm>

namespace packark {

namespace {

// A chip file's name stands beside the others in the chips' folder: a
// plain name of letters, digits, '.', '_' and '-', not "." or "..".
bool is_chip_name(std::string_view name) {
    // The empty name needs its own test, since all_of is true for no characters. With '/' and '\'
    // outside the permitted set, a name cannot lead out of the chips' folder.
    if (name.empty() || name == "." || name == "..") {
        return false;
    }
    return std::all_of(name.begin(), name.end(), [](char c) {
        return is_letter(c) || (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-';
    });
}

void note_chips(Reader& reader, const toml::node& node, std::string_view label,
                std::string_view reason) {
    note(reader,
         {ManifestProblem::bad_chips, line_of(node), std::string(label), std::string(reason)});
}

// A missing key gives an empty list and no refusal, because "zeros" may be left out; check_region
// is what refuses a region without "chips".
std::vector<ProfileChip> read_chip_list(Reader& reader, const toml::table& table,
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
        // as_table gives null for any other kind of node, so this relies on tables_of returning
        // only lists made up of tables.
        const toml::table& chip_table = *element.as_table();
        const std::string chip_label = std::string(label) + " " + std::string(key);
        check_keys(reader, chip_table, {"name", "size"}, chip_label);
        ProfileChip chip;
        if (const toml::node* name = chip_table.get("name")) {
            if (const std::optional<std::string> text = string_of(reader, *name, "name")) {
                if (is_chip_name(*text)) {
                    chip.name = *text;
                } else {
                    note(reader, {ManifestProblem::bad_chip_name, line_of(*name), *text});
                }
            }
        } else {
            note(reader, {ManifestProblem::missing_key, line_of(chip_table), "name", chip_label});
        }
        if (chip_table.get("size") == nullptr) {
            note(reader, {ManifestProblem::missing_key, line_of(chip_table), "size", chip_label});
        }
        // With no usable number the size becomes 0, which is even, so the test below adds no
        // second complaint about the same chip.
        chip.size = static_cast<std::size_t>(
            number_in(reader, chip_table, "size", 2, most_tile_space, "a chip's size").value_or(0));
        if (chip.size % 2 != 0) {
            note_chips(reader, chip_table, chip_label, "a chip holds 16-bit words: an even size");
        }
        // A chip with a refused name or size is still added, so that check_region counts as many
        // chips as the table lists.
        chips.push_back(std::move(chip));
    }
    return chips;
}

// A region's chips must suit its layout, be of one size and hold at most
// `most` bytes together.
void check_region(Reader& reader, const toml::table& table, std::string_view label,
                  const ProfileRegion& region, std::size_t most) {
    // Returning here also protects the call to front() below, which needs at least one chip.
    if (region.chips.empty()) {
        note(reader, {ManifestProblem::missing_key, line_of(table), "chips", std::string(label)});
        return;
    }
    if (!kit::layout_fits(region.layout, region.chips.size())) {
        note_chips(reader, table, label,
                   region.layout == kit::ChipLayout::single
                       ? "a \"single\" load takes one chip"
                       : "a \"byte-pairs\" load takes its chips in pairs");
    }
    // Each chip is compared with the first, which is enough to show that all are equal. Sizes of
    // 65536, 65536 and 32768 are refused because of the third.
    const std::size_t size = region.chips.front().size;
    if (std::any_of(region.chips.begin(), region.chips.end(),
                    [&](const ProfileChip& chip) { return chip.size != size; })) {
        note_chips(reader, table, label, "its chips must be of one size");
    }
    if (region_size(region) > most) {
        note_chips(reader, table, label,
                   "its chips hold more than " + std::to_string(most) + " bytes");
    }
}

// `zeros_allowed` and `zeros` go together: a tile region passes false and null, so a "zeros" key
// in it is an unknown key, while the sprite region passes true and the list to fill.
ProfileRegion read_region(Reader& reader, const toml::table& table, std::string_view label,
                          std::size_t most, bool zeros_allowed, std::vector<ProfileChip>* zeros) {
    if (zeros_allowed) {
        check_keys(reader, table, {"load", "chips", "zeros"}, label);
    } else {
        check_keys(reader, table, {"load", "chips"}, label);
    }
    ProfileRegion region;
    // A missing or unknown word leaves the layout at its initial value, and check_region then
    // judges the chips by that one.
    if (const toml::node* node = table.get("load")) {
        if (const std::optional<std::string> text = string_of(reader, *node, "load")) {
            if (const std::optional<kit::ChipLayout> layout = kit::chip_layout_named(*text)) {
                region.layout = *layout;
            } else {
                note(reader, {ManifestProblem::bad_word, line_of(*node), *text,
                              std::string(kit::chip_layout_words)});
            }
        }
    } else {
        note(reader, {ManifestProblem::missing_key, line_of(table), "load", std::string(label)});
    }
    region.chips = read_chip_list(reader, table, "chips", label);
    // Only the region's own chips are checked here. The zeros are read afterwards into a separate
    // list, so they count neither for the layout nor towards `most`.
    check_region(reader, table, label, region, most);
    if (zeros != nullptr) {
        *zeros = read_chip_list(reader, table, "zeros", label);
    }
    return region;
}

void read_tile_regions(Reader& reader, const toml::table& table, std::string_view label,
                       std::string_view prefix, Profile& profile) {
    const std::string tiles_label = "[[" + std::string(prefix) + "tiles]]";
    const toml::node* node = table.get("tiles");
    if (node == nullptr) {
        note(reader, {ManifestProblem::missing_key, line_of(table), "tiles", std::string(label)});
        return;
    }
    const toml::array* list =
        tables_of(reader, *node, "tiles", "a list of tables (" + tiles_label + ")");
    if (list == nullptr) {
        return;
    }
    // Too many layers are noted but still read, so profile.tiles can be longer than
    // `most_tile_layers` until the refusal is acted on.
    if (list->size() > most_tile_layers) {
        note_chips(reader, *node, tiles_label, "a board has one or two tile-layer chips");
    }
    for (const toml::node& element : *list) {
        profile.tiles.push_back(
            read_region(reader, *element.as_table(), tiles_label, most_tile_space, false, nullptr));
    }
}

void read_profile_words(Reader& reader, const toml::table& table, Profile& profile) {
    if (const toml::node* node = table.get("description")) {
        profile.description = string_of(reader, *node, "description").value_or("");
    }
    // As with the other optional keys here, leaving it out is no refusal and the profile keeps the
    // value it came with.
    if (const toml::node* node = table.get("palette_format")) {
        if (const std::optional<std::string> text = string_of(reader, *node, "palette_format")) {
            if (const auto format = kit::palette_format_named(*text)) {
                profile.palette_format = *format;
            } else {
                note(reader, {ManifestProblem::bad_word, line_of(*node), *text,
                              "\"rgbx444\", \"rgbx444-lsb\", \"xrgb555\" or \"xbgr555\""});
            }
        }
    }
    if (const toml::node* node = table.get("rotation")) {
        // value_exact does not convert: 270.0 is a floating-point value and is refused as a wrong
        // type, not taken as 270.
        const std::optional<std::int64_t> rotation = node->value_exact<std::int64_t>();
        if (!rotation) {
            note_wrong_type(reader, *node, "rotation", "a number");
        } else if (*rotation != 0 && *rotation != 270) {
            note(reader, {ManifestProblem::bad_number, line_of(*node), std::to_string(*rotation),
                          "a rotation of 0 or 270"});
        } else {
            profile.rotation = static_cast<int>(*rotation);
        }
    }
    profile.hidden_sprite_pixels = static_cast<int>(
        number_in(reader, table, "hidden_sprite_pixels", 0, 15, "a count of pixels").value_or(0));
    if (const toml::node* node = table.get("layer_offsets")) {
        const toml::array* pair = node->as_array();
        // The length is tested before the elements are indexed, and both must be integers, so the
        // value_or(0) below has nothing to replace.
        if (pair == nullptr || pair->size() != 2 || !(*pair)[0].is_integer() ||
            !(*pair)[1].is_integer()) {
            note_wrong_type(reader, *node, "layer_offsets", "a list of 2 numbers (x, y)");
        } else {
            for (std::size_t i = 0; i < 2; ++i) {
                const std::int64_t offset = (*pair)[i].value_exact<std::int64_t>().value_or(0);
                // An offset out of range is brought to the nearest limit, not refused: 600 becomes
                // 512 and -9000 becomes -512. The clamp comes before the cast, so the value fits
                // an int.
                profile.layer_offsets[i] =
                    static_cast<int>(std::clamp<std::int64_t>(offset, -512, 512));
            }
        }
    }
}

} // namespace

// The sum over all chips, 0 for a region without any. It also sizes the buffers of a build, so it
// must agree with what the chips hold together.
std::size_t region_size(const ProfileRegion& region) {
    std::size_t size = 0;
    for (const ProfileChip& chip : region.chips) {
        size += chip.size;
    }
    return size;
}

void read_profile_table(Reader& reader, const toml::table& table, std::string_view label,
                        Profile& profile) {
    check_keys(reader, table,
               {"description", "palette_format", "rotation", "hidden_sprite_pixels",
                "layer_offsets", "tiles", "sprites"},
               label);
    read_profile_words(reader, table, profile);
    // Drops the brackets of a label to build the names of the tables inside it. "[custom]" has 8
    // characters, substr(1, 6) gives "custom", and the labels become "[[custom.tiles]]" and
    // "[custom.sprites]"; for "the profile" they are "[[tiles]]" and "[sprites]". Any other label
    // must have brackets around it, as its first and last characters are cut.
    const std::string prefix =
        label == "the profile" ? "" : std::string(label.substr(1, label.size() - 2)) + ".";
    read_tile_regions(reader, table, label, prefix, profile);
    const std::string sprites_label = "[" + prefix + "sprites]";
    if (const toml::node* node = table.get("sprites")) {
        if (const toml::table* sprites = table_of(reader, *node, "sprites")) {
            profile.sprites = read_region(reader, *sprites, sprites_label, most_sprite_space, true,
                                          &profile.zeros);
        }
    } else {
        note(reader, {ManifestProblem::missing_key, line_of(table), "sprites", std::string(label)});
    }
}

// A syntax error of a profile file, at its line and column.
ManifestError profile_syntax_error(std::uint32_t line, std::uint32_t column,
                                   std::string_view description) {
    ManifestError error{ManifestProblem::syntax, line, std::string(description)};
    error.column = column;
    return error;
}

// Reads a profile file's text into `profile`, or leaves its syntax error in
// the reader.
void read_profile_text(Reader& reader, const std::string& text, Profile& profile) {
    // This looks at the raw text before toml::parse does, and a slip it finds ends the reading, so
    // the parser does not see such text.
    if (const std::optional<kit::TomlSlip> slip = kit::find_brace_in_list(text)) {
        reader.error = profile_syntax_error(slip->line, slip->column, slip->description);
        return;
    }
    // The result holds either a table or an error, so it must be tested before table() or error()
    // is called.
    toml::parse_result parsed = toml::parse(text);
    if (!parsed) {
        const toml::parse_error& error = parsed.error();
        reader.error = profile_syntax_error(error.source().begin.line, error.source().begin.column,
                                            error.description());
        return;
    }
    read_profile_table(reader, parsed.table(), "the profile", profile);
}

// The status starts as unknown and stays so for a name that is not a profile name, for "custom",
// which is never looked up as a file, and for a file that cannot be read. The name is checked
// before it becomes part of a path.
ProfileLoad load_profile(std::string_view name, const std::string& folder) {
    ProfileLoad load;
    if (!kit::is_profile_name(name) || name == "custom") {
        return load;
    }
    const std::string file = folder + "/" + std::string(name) + ".toml";
    std::vector<std::uint8_t> bytes;
    const kit::FileRead read = kit::read_whole_file(file.c_str(), bytes, manifest_byte_limit);
    if (read.outcome != kit::ReadOutcome::ok) {
        return load;
    }
    // A Reader needs a manifest to be made; this one serves only that purpose and is dropped on
    // return.
    Manifest scratch;
    Reader reader{scratch, {}};
    const std::string text(bytes.begin(), bytes.end());
    read_profile_text(reader, text, load.profile);
    if (const std::optional<ManifestError> error = refusal_of(reader)) {
        load.status = ProfileStatus::refused;
        load.message = describe(*error, file);
        // Takes off every full stop and newline at the end, in any mix, so "bad size.\n" becomes
        // "bad size". The empty test keeps back() from being called on a message with nothing
        // left.
        while (!load.message.empty() &&
               (load.message.back() == '\n' || load.message.back() == '.')) {
            load.message.pop_back();
        }
        return load;
    }
    // Reached only without a refusal. A refused load returns earlier with its profile partly
    // filled and unnamed, so callers must look at the status before the profile.
    load.status = ProfileStatus::ok;
    load.profile.name = std::string(name);
    return load;
}

} // namespace packark
