/*
 * Turns each [[object]] table into an Asset for its sprites and an ObjectTable for its frames and
 * cut settings. The asset holds the index of its ObjectTable, so the two are added to the manifest
 * together. pair_of and word_in give none both for an absent key and for a refused value, and
 * settings_of supplies the defaults for words. The manifest's orientation, palette format, sprite
 * ROMs and profile have to be read before this runs, since they are copied or tested here.
 */
#include "manifest_objects.h"

#include "sheet_frames.h"

#include <optional>
#include <string>

namespace packark {

namespace {

constexpr std::string_view label = "[[object]]";

// A pair of numbers under `key` as objark's command line takes it ("32x32",
// "16,31"); none when the key is absent or its value refused.
std::optional<kit::objects::Point> pair_of(Reader& reader, const toml::table& table,
                                           std::string_view key, char separator,
                                           bool signed_numbers, std::string_view noun) {
    const toml::node* node = table.get(key);
    if (node == nullptr) {
        return std::nullopt;
    }
    const std::optional<std::string> text = string_of(reader, *node, key);
    if (!text) {
        return std::nullopt;
    }
    // The form depends on the key: frame asks for 'x' and no signs, origin for ',' and signs.
    std::optional<kit::objects::Point> pair =
        kit::objects::number_pair(*text, separator, signed_numbers);
    if (!pair) {
        note(reader, {ManifestProblem::bad_word, line_of(*node), *text, std::string(noun)});
    }
    return pair;
}

// A word of `words` under `key`: its place in the list, or none when the
// key is absent or its value refused.
std::optional<std::size_t> word_in(Reader& reader, const toml::table& table, std::string_view key,
                                   std::initializer_list<std::string_view> words,
                                   std::string_view listed) {
    const toml::node* node = table.get(key);
    if (node == nullptr) {
        return std::nullopt;
    }
    const std::optional<std::string> text = string_of(reader, *node, key);
    if (!text) {
        return std::nullopt;
    }
    // The result is an index into the caller's list, so "grid" in {"fit", "grid"} gives 1;
    // reordering a list changes what its caller gets.
    std::size_t place = 0;
    for (const std::string_view word : words) {
        if (*text == word) {
            return place;
        }
        ++place;
    }
    note(reader, {ManifestProblem::bad_word, line_of(*node), *text, std::string(listed)});
    return std::nullopt;
}

kit::objects::CutSettings settings_of(Reader& reader, const toml::table& table) {
    kit::objects::CutSettings settings;
    settings.origin = pair_of(reader, table, "origin", ',', true, "an origin such as \"16,31\"");
    // An absent key, a refused value and "fit" all come out as 0 and leave settings.cells at its
    // own default.
    if (word_in(reader, table, "cells", {"fit", "grid"}, "\"fit\" or \"grid\"").value_or(0) == 1) {
        settings.cells = kit::objects::CellGrid::grid;
    }
    // Has to keep the order of the words given to word_in, whose result indexes it. The fallback
    // of 2 picks flips when the key is absent or refused.
    constexpr kit::Dedup dedups[] = {kit::Dedup::none, kit::Dedup::exact, kit::Dedup::flips};
    settings.dedup = dedups[word_in(reader, table, "dedup", {"none", "exact", "flips"},
                                    "\"none\", \"exact\" or \"flips\"")
                                .value_or(2)];
    settings.chain = switch_of(reader, table, "chain");
    settings.mirrored = switch_of(reader, table, "mirrored");
    settings.orientation = reader.manifest.orientation;
    settings.palette_format = reader.manifest.palette_format;
    return settings;
}

void read_object(Reader& reader, const toml::table& table) {
    check_keys(reader, table,
               {"name", "sheet", "frame", "frames", "origin", "cells", "dedup", "bank", "chain",
                "mirrored", "output"},
               label);
    Asset asset;
    asset.kind = AssetKind::sprite;
    asset.line = line_of(table);
    asset.name = asset_name(reader, table, label, nullptr);
    asset.image = file_name(reader, table, "sheet", label, true);
    asset.bank = asset_bank(reader, table, palette_banks);
    // The index the ObjectTable will have once it is pushed below: with two objects listed, size()
    // is 2 and the new one becomes objects[2]. Nothing may be added to objects in between.
    asset.object = reader.manifest.objects.size();
    ObjectTable object;
    object.output = file_name(reader, table, "output", label, true);
    object.frames = file_name(reader, table, "frames", label, false);
    object.frame = pair_of(reader, table, "frame", 'x', false, "a frame size such as \"32x32\"");
    // Asks the table for both keys, since a refused frame leaves object.frame as empty as an
    // absent one.
    if (table.get("frame") != nullptr && table.get("frames") != nullptr) {
        note(reader, {ManifestProblem::frame_and_frames, line_of(*table.get("frames")), {}});
    }
    object.settings = settings_of(reader, table);
    // A profile brings its own chip files, so [sprites] is needed only without one.
    if (reader.manifest.sprites.roms.empty() && !reader.manifest.profile) {
        note(reader, {ManifestProblem::no_sprite_roms, asset.line, {}});
    }
    // Both are added even after a refusal, which keeps the index right and lets check_references
    // see the name.
    reader.manifest.assets.push_back(std::move(asset));
    reader.manifest.objects.push_back(std::move(object));
}

} // namespace

void read_objects(Reader& reader, const toml::node& node) {
    const toml::array* tables = tables_of(reader, node, "object", "a list of tables ([[object]])");
    if (tables == nullptr) {
        return;
    }
    for (const toml::node& element : *tables) {
        // as_table() gives null for any other node, so this relies on tables_of returning only
        // lists made up of tables.
        read_object(reader, *element.as_table());
    }
}

} // namespace packark
