/*
 * Turns a manifest's TOML text into the Manifest that the rest of the program works from. The text
 * goes through three scans before the parser gets it; then the reading functions walk the tables
 * and fill the Manifest through a Reader, which also gathers the refusals. A bad value is noted
 * and reading goes on with a default, so a single pass can meet several problems before refusal_of
 * gives the result. The order of the steps counts: the words come before the profile, the profile
 * before the sections that depend on it, the tiles before the backgrounds, and the references
 * last.
 */
#include "manifest.h"

#include "manifest_checks.h"
#include "manifest_level_data.h"
#include "manifest_objects.h"
#include "manifest_scan.h"
#include "manifest_text.h"
#include "manifest_values.h"
#include "profile_folder.h"
#include "profile_reader.h"
#include "toml_guard.h"
#include "word_lists.h"

#include "access.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <new>

namespace packark {

namespace {

namespace fs = std::filesystem;

// The path's text is made of char8_t, which does not convert to std::string, so it is copied byte
// by byte. The generic form has forward slashes on Windows too.
std::string utf8_string(const fs::path& path) {
    const std::u8string text = path.generic_u8string();
    return std::string(text.begin(), text.end());
}

// A word under `key` of the table, one of those `parse` knows: the value
// that `parse` gives it, or none (the refusal noted) for another.
template <typename Parse>
auto word_of(Reader& reader, const toml::table& table, std::string_view key, std::string_view words,
             Parse parse) -> decltype(parse(std::string_view())) {
    // An absent key gives none without a note, while a wrong word gives none with one. Callers put
    // their default in place of both, so the note is what tells the two apart.
    const toml::node* node = table.get(key);
    if (node == nullptr) {
        // The return type is that of `parse` itself, so `parse` must return an optional or another
        // type that std::nullopt converts to.
        return std::nullopt;
    }
    const std::optional<std::string> text = string_of(reader, *node, key);
    if (!text) {
        return std::nullopt;
    }
    auto value = parse(*text);
    if (!value) {
        note(reader, {ManifestProblem::bad_word, line_of(*node), *text, std::string(words)});
    }
    return value;
}

// `chip` of a tile asset: which of the profile's tile-layer chips takes it,
// from 1; without a profile there is one.
std::size_t tile_chip(Reader& reader, const toml::table& table) {
    // The lower bound of 1 keeps the range from being empty for a profile that lists no tile
    // chips. The manifest counts from 1 and the index from 0: with three chips, `chip = 3` gives
    // 2, and an absent `chip` gives 1 - 1 = 0.
    const std::optional<Profile>& profile = reader.manifest.profile;
    const std::int64_t chips =
        profile ? std::max<std::int64_t>(1, static_cast<std::int64_t>(profile->tiles.size())) : 1;
    return static_cast<std::size_t>(
        number_in(reader, table, "chip", 1, chips, "a tile-layer chip").value_or(1) - 1);
}

// "[[tiles.asset]]", "[tiles]": the labels of a kind's tables.
std::string assets_label(AssetKind kind) {
    return std::string("[[") + kind->space_command + ".asset]]";
}

std::string section_label(AssetKind kind) {
    return std::string("[") + kind->space_command + "]";
}

// A table's `share`, true unless it says false.
bool shared(Reader& reader, const toml::table& table) {
    return table.get("share") == nullptr || switch_of(reader, table, "share");
}

void read_asset(Reader& reader, const toml::table& table, AssetKind kind, std::string_view label) {
    // Kinds are told apart by address, as there is one record for each in the kit. `chip` and
    // `share` belong to the tile kind alone: the other key list leaves them out, and the assets of
    // other kinds keep the values that Asset starts with.
    if (kind == &kit::tile_kind) {
        check_keys(reader, table,
                   {"name", "image", "at", "palette", "palette_from", "bank", "chip", "share"},
                   label);
    } else {
        check_keys(reader, table, {"name", "image", "at", "palette", "palette_from", "bank"},
                   label);
    }
    Asset asset;
    if (kind == &kit::tile_kind) {
        asset.chip = tile_chip(reader, table);
        asset.share = shared(reader, table);
    }
    asset.kind = kind;
    asset.line = line_of(table);
    asset.name = asset_name(reader, table, label, nullptr);
    asset.image = file_name(reader, table, "image", label, true);
    asset.at = asset_at(reader, table);
    asset.palette = file_name(reader, table, "palette", label, false);
    asset.palette_from = file_name(reader, table, "palette_from", label, false);
    asset.bank = asset_bank(reader, table, kind->banks);
    // The asset is added even if one of its values was refused, so the list keeps the manifest's
    // order and later checks still see it.
    reader.manifest.assets.push_back(std::move(asset));
}

void read_assets(Reader& reader, const toml::table& section, AssetKind kind) {
    const toml::node* node = section.get("asset");
    if (node == nullptr) {
        return;
    }
    const std::string label = assets_label(kind);
    const std::string expected = "a list of tables (" + label + ")";
    const toml::array* assets = tables_of(reader, *node, "asset", expected);
    if (assets == nullptr) {
        return;
    }
    // The elements' as_table() is dereferenced without a test, which relies on tables_of returning
    // nothing but a list whose elements are tables. The other loops over lists of tables here rely
    // on the same.
    for (const toml::node& element : *assets) {
        read_asset(reader, *element.as_table(), kind, label);
    }
}

// A background: its tiles are an asset of the tile ROM, placed with the
// others; the rest is how its cells become tiles, banks and a map.
constexpr std::size_t tile_bytes = 32;

// One table gives two records: an Asset, which is placed and encoded with the other tiles, and a
// Background, which says how the picture becomes tiles and a map. The asset holds the index of its
// background. No path returns between taking that index and adding both records, which keeps them
// paired.
void read_background(Reader& reader, const toml::table& table) {
    constexpr std::string_view label = "[[background]]";
    check_keys(reader, table,
               {"name", "source", "output", "at", "bank", "banks", "palette", "layout", "dedup",
                "pack", "blank", "chip", "layer", "layers", "outputs", "attributes", "objects",
                "share"},
               label);
    Asset asset;
    asset.chip = tile_chip(reader, table);
    asset.share = shared(reader, table);
    asset.kind = &kit::tile_kind;
    asset.line = line_of(table);
    asset.name = asset_name(reader, table, label, nullptr);
    asset.image = file_name(reader, table, "source", label, true);
    asset.at = asset_at(reader, table);
    // The entries hold the tiles' codes: the first tile starts on a whole
    // tile.
    if (asset.at && *asset.at % static_cast<std::int64_t>(tile_bytes) != 0) {
        // For example, `at = 96` passes, while 100 leaves 4 over and is refused. Taking the line
        // from the `at` node relies on asset.at being set only when the table has that key.
        note(reader, {ManifestProblem::bad_number, line_of(*table.get("at")),
                      std::to_string(*asset.at), "a multiple of 32"});
    }
    asset.bank = asset_bank(reader, table, palette_banks);
    // This is the index that the background gets when it is added at the end: with two already
    // read it is 2. Adding the background before this line would make it one too high.
    asset.background = reader.manifest.backgrounds.size();
    Background background;
    read_layers(reader, table, label, background);
    background.palette = file_name(reader, table, "palette", label, false);
    background.layout = word_of(reader, table, "layout", kit::map_layout_list({.quote = "\""}),
                                kit::map_layout_named)
                            .value_or(kit::MapLayout::picture);
    background.dedup =
        word_of(reader, table, "dedup", "\"none\", \"exact\" or \"flips\"", kit::dedup_named)
            .value_or(kit::Dedup::flips);
    // Unlike `share`, this switch is read without a test for the key, so an absent `pack` takes
    // whatever switch_of gives for it.
    background.pack = switch_of(reader, table, "pack");
    // Without `banks`, the limit is the whole palette's count of banks, so the key can lower the
    // limit but not raise it.
    background.most_banks =
        static_cast<int>(number_in(reader, table, "banks", 1, palette_banks, "a bank count")
                             .value_or(palette_banks));
    // The upper bound is the largest 16-bit value, so the cast below loses nothing. Without a
    // usable `blank` the member keeps the value that Background starts with.
    if (const auto blank = number_in(reader, table, "blank", 0, 65535, "a tile code")) {
        background.blank = static_cast<std::uint16_t>(*blank);
    }
    read_level_data(reader, table, background);
    // This needs the tiles' table to have been read already, or a manifest that does name a tile
    // ROM would be refused. read_sections sees to that, wherever the tables stand in the text.
    // With a profile the list of files is empty too, but the profile's chips take the tiles.
    if (files_of(reader.manifest, &kit::tile_kind).files.empty() && !reader.manifest.profile) {
        note(reader, {ManifestProblem::no_tile_rom, asset.line, {}});
    }
    reader.manifest.assets.push_back(std::move(asset));
    reader.manifest.backgrounds.push_back(std::move(background));
}

void read_backgrounds(Reader& reader, const toml::node& node) {
    const toml::array* tables =
        tables_of(reader, node, "background", "a list of tables ([[background]])");
    if (tables == nullptr) {
        return;
    }
    for (const toml::node& element : *tables) {
        read_background(reader, *element.as_table());
    }
}

// The keys that name ROM files, which a profile's chip files replace.
void refuse_with_profile(Reader& reader, const toml::table& section, KeyList keys,
                         std::string_view label) {
    // Each key found gets a note at its own line, and its value is not looked at: a [tiles] table
    // with both `base` and `chips` gets two.
    for (const std::string_view key : keys) {
        if (const toml::node* node = section.get(key)) {
            note(reader, {ManifestProblem::with_profile, line_of(*node),
                          std::string(label) + " " + std::string(key)});
        }
    }
}

// The keys of a kind's table that name its files, which a profile's chip
// files replace.
std::vector<std::string_view> file_keys(AssetKind kind) {
    std::vector<std::string_view> keys = {kind->files_key, "base"};
    if (kind == &kit::tile_kind) {
        keys.emplace_back("chips");
    }
    return keys;
}

// The keys of a kind's table, in the order the nearest key is sought.
std::vector<std::string_view> space_keys(AssetKind kind) {
    std::vector<std::string_view> keys = file_keys(kind);
    // A kind with one image takes that image's keys straight in its own table, with `first`, a
    // cell code, in place of the byte offset `at`. The other kinds take a list of assets instead.
    if (kind->one_image) {
        keys.insert(keys.end(), {"name", "image", "first", "palette", "palette_from", "bank"});
    } else {
        keys.emplace_back("asset");
    }
    return keys;
}

// The files of a kind's table: one name under files_key and base, or a
// list of as many as the kind has files; the tile ROM may add its chips.
void read_space_files(Reader& reader, const toml::table& section, AssetKind kind) {
    // The spaces stand in the order of kit::cell_kinds, so Manifest::spaces needs a place for each
    // kind listed there.
    SpaceFiles& space = reader.manifest.spaces[kind_index(kind)];
    const std::string label = section_label(kind);
    if (kind->files == 1) {
        std::string file = file_name(reader, section, kind->files_key, label, true);
        std::string base = file_name(reader, section, "base", label, false);
        // An empty name is not stored, so the list itself stays empty. read_background takes an
        // empty list to mean that there is no tile ROM; a list holding one empty name would get
        // past that test.
        if (!file.empty()) {
            space.files = {std::move(file)};
        }
        if (!base.empty()) {
            space.base = {std::move(base)};
        }
    } else {
        const std::string names = "a list of " + std::to_string(kind->files) + " file names";
        space.files = file_names(reader, section, kind->files_key, kind->files, names);
        // file_names takes no argument that marks a key as required, as file_name does, so a
        // missing list is noted here. `base` may be left out and gets no such note.
        if (section.get(kind->files_key) == nullptr) {
            note(reader, {ManifestProblem::missing_key, line_of(section), kind->files_key, label});
        }
        space.base = file_names(reader, section, "base", kind->files, names);
    }
    if (kind == &kit::tile_kind) {
        // These are file names from the [tiles] table. The `chips` at the top of the manifest is
        // another key: it names a folder, which read_profile puts in chips_folder.
        reader.manifest.chips = file_names(reader, section, "chips", 4, "a list of 4 file names");
    }
}

// A kind's one image, in its own table from the cell that `first` gives (0
// when absent); its name is the table's unless given.
void read_one_image(Reader& reader, const toml::table& section, AssetKind kind) {
    const std::string label = section_label(kind);
    Asset asset;
    asset.kind = kind;
    asset.line = line_of(section);
    asset.name = asset_name(reader, section, label, kind->space_command);
    asset.image = file_name(reader, section, "image", label, true);
    // The code is turned into a byte offset. If a kind had 32-byte cells in a space of 8192 bytes,
    // there would be 256 codes, and `first = 255` would give 8160, the start of the last cell. The
    // range thus keeps the offset on a whole cell inside the space. An absent `first` still sets
    // `at`, so the image is fixed at 0 and not left to be placed.
    const std::int64_t codes = static_cast<std::int64_t>(kind->space / kind->cell_bytes);
    const std::string noun = std::string("a ") + kind->noun + " code";
    asset.at = number_in(reader, section, "first", 0, codes - 1, noun).value_or(0) *
               static_cast<std::int64_t>(kind->cell_bytes);
    asset.palette = file_name(reader, section, "palette", label, false);
    asset.palette_from = file_name(reader, section, "palette_from", label, false);
    asset.bank = asset_bank(reader, section, kind->banks);
    reader.manifest.assets.push_back(std::move(asset));
}

// The table of a kind: its files, unless a profile's chips hold its space,
// and its assets.
void read_space(Reader& reader, const toml::node& node, AssetKind kind) {
    const toml::table* section = table_of(reader, node, kind->space_command);
    if (section == nullptr) {
        return;
    }
    const std::string label = section_label(kind);
    // The file keys count as known even when a profile is in use, so that naming one gets the
    // refusal that speaks of the profile and not one for an unknown key.
    check_keys(reader, *section, space_keys(kind), label);
    // This looks at the profile, so read_profile must have run. Kinds outside the profile's chips
    // name their own files with or without one.
    if (reader.manifest.profile && in_profile_chips(kind)) {
        refuse_with_profile(reader, *section, file_keys(kind), label);
    } else {
        read_space_files(reader, *section, kind);
    }
    if (kind->one_image) {
        read_one_image(reader, *section, kind);
    } else {
        read_assets(reader, *section, kind);
    }
}

void read_maps(Reader& reader, const toml::node& node) {
    const toml::array* maps = tables_of(reader, node, "map", "a list of tables ([[map]])");
    if (maps == nullptr) {
        return;
    }
    for (const toml::node& element : *maps) {
        const toml::table& table = *element.as_table();
        check_keys(reader, table, {"source", "output", "offset"}, "[[map]]");
        TileMap map;
        map.line = line_of(table);
        map.source = file_name(reader, table, "source", "[[map]]", true);
        map.output = file_name(reader, table, "output", "[[map]]", true);
        map.offset = map_offset(reader, table);
        reader.manifest.maps.push_back(std::move(map));
    }
}

void read_palette(Reader& reader, const toml::node& node) {
    const toml::table* section = table_of(reader, node, "palette");
    if (section == nullptr) {
        return;
    }
    check_keys(reader, *section, {"file"}, "[palette]");
    reader.manifest.palette.file = file_name(reader, *section, "file", "[palette]", true);
    reader.manifest.palette.line = line_of(*section);
}

void read_header(Reader& reader, const toml::node& node) {
    const toml::table* section = table_of(reader, node, "header");
    if (section == nullptr) {
        return;
    }
    check_keys(reader, *section, {"c", "asm"}, "[header]");
    // Both names may be left out, and an absent one leaves its member empty; in [palette], by
    // contrast, `file` is required.
    reader.manifest.header.c = file_name(reader, *section, "c", "[header]", false);
    reader.manifest.header.assembler = file_name(reader, *section, "asm", "[header]", false);
}

void read_words(Reader& reader, const toml::table& root) {
    Manifest& manifest = reader.manifest;
    manifest.orientation = word_of(reader, root, "orientation",
                                   kit::orientation_list({.quote = "\""}), kit::orientation_named)
                               .value_or(kit::Orientation::flipped);
    // The default is stored even when the key is absent, and read_profile may then replace it with
    // the profile's format. Run the other way round, this line would overwrite the profile's
    // choice.
    manifest.palette_format =
        word_of(reader, root, "palette_format", kit::palette_format_list({.quote = "\""}),
                kit::palette_format_named)
            .value_or(kit::PaletteFormat::rgbx444);
}

// `profile`: the name of one of the kit's profiles, or "custom" for the
// board the [custom] table describes; `chips`: the folder of its chip
// files, the manifest's own unless named. A profile's palette format is the
// manifest's unless it names its own.
void read_profile(Reader& reader, const toml::table& root) {
    const toml::node* node = root.get("profile");
    const toml::node* custom = root.get("custom");
    if (node == nullptr) {
        if (custom != nullptr) {
            note(reader, {ManifestProblem::custom_alone, line_of(*custom), {}});
        }
        if (const toml::node* chips = root.get("chips")) {
            note(reader, {ManifestProblem::missing_key, line_of(*chips), "profile",
                          "a manifest with chips"});
        }
        return;
    }
    const std::optional<std::string> name = string_of(reader, *node, "profile");
    if (!name) {
        return;
    }
    Profile profile;
    if (*name == "custom") {
        if (custom == nullptr) {
            note(reader, {ManifestProblem::missing_key, line_of(*node), "[custom]",
                          "a manifest with profile = \"custom\""});
            // The early returns in this function leave manifest.profile unset, so the sections
            // that follow are read as those of a manifest without a profile.
            return;
        }
        // The kit's reader gathers refusals in a list of its own, which is then carried over to
        // the manifest's. Unlike a named profile that fails to load, a refused [custom] table
        // still becomes the manifest's profile, with what could be read of it.
        if (const toml::table* table = table_of(reader, *custom, "custom")) {
            kit::ProfileRefusals refusals;
            kit::read_profile_table(refusals, *table, "[custom]", profile);
            note_profile_refusals(reader, refusals);
        }
        // The name is set after the table is read, so it holds whatever the table said. game_name
        // in the listing tests for this word to name the set after the manifest's file instead.
        profile.name = "custom";
    } else {
        if (custom != nullptr) {
            // The stray table is noted but does not stop the named profile from loading, so
            // problems with that profile are found in the same run.
            note(reader, {ManifestProblem::custom_alone, line_of(*custom), {}});
        }
        kit::ProfileLoad load = kit::load_profile(*name, kit::profile_folder());
        if (load.status == kit::ProfileStatus::unknown) {
            note(reader, {ManifestProblem::unknown_profile, line_of(*node), *name});
            return;
        }
        if (load.status == kit::ProfileStatus::refused) {
            note(reader, {ManifestProblem::bad_profile, line_of(*node), *name,
                          kit::describe_profile_error(*load.error, load.file)});
            return;
        }
        profile = std::move(load.profile);
    }
    // The test is whether the key is there, not what format is set: a manifest that writes out the
    // default format keeps it, even if its profile has another.
    if (root.get("palette_format") == nullptr) {
        reader.manifest.palette_format = profile.palette_format;
    }
    reader.manifest.chips_folder = reader.folder;
    if (root.get("chips") != nullptr) {
        reader.manifest.chips_folder = file_name(reader, root, "chips", "the manifest", false);
    }
    // The turn is copied to the manifest so that read_rotate, which runs next, can replace it
    // without changing the profile's own value.
    reader.manifest.rotation = profile.rotation;
    reader.manifest.profile = std::move(profile);
}

// `rotate`: 0 or 270, the monitor's turn, the profile's unless named.
void read_rotate(Reader& reader, const toml::table& root) {
    const toml::node* node = root.get("rotate");
    if (node == nullptr) {
        return;
    }
    // value_exact takes a TOML integer and converts nothing, so 270.0 and "270" are refused as the
    // wrong type, while 90 is an integer and is refused as a bad number.
    const std::optional<std::int64_t> rotation = node->value_exact<std::int64_t>();
    if (!rotation) {
        note_wrong_type(reader, *node, "rotate", "a number");
    } else if (*rotation != 0 && *rotation != 270) {
        note(reader, {ManifestProblem::bad_number, line_of(*node), std::to_string(*rotation),
                      "a rotation of 0 or 270"});
    } else {
        reader.manifest.rotation = static_cast<int>(*rotation);
    }
}

// The keys of the manifest: its words, then each kind's table, the
// backgrounds after the tiles' and the objects after the sprites', then the
// others.
std::vector<std::string_view> manifest_keys() {
    std::vector<std::string_view> keys = {"orientation", "palette_format", "rotate",
                                          "profile",     "chips",          "custom"};
    // The kinds' tables come from the registry, as they do in read_sections, so the keys accepted
    // and the tables read stay in step.
    for (const kit::CellKind* kind : kit::cell_kinds) {
        keys.emplace_back(kind->space_command);
        if (kind == &kit::tile_kind) {
            keys.emplace_back("background");
        }
        if (kind == &kit::sprite_kind) {
            keys.emplace_back("object");
        }
    }
    // `screen` is listed so that check_keys accepts it, but read_sections does not read it: main
    // hands the manifest to read_manifest_screens for those tables.
    keys.insert(keys.end(), {"map", "text", "palette", "header", "screen"});
    return keys;
}

// The sections in the order their assets are listed: each kind's in the
// registry's order, the backgrounds after the tiles and the objects after
// the sprites.
void read_sections(Reader& reader, const toml::table& root) {
    check_keys(reader, root, manifest_keys(), "the manifest");
    read_words(reader, root);
    read_profile(reader, root);
    read_rotate(reader, root);
    for (const kit::CellKind* kind : kit::cell_kinds) {
        if (const toml::node* node = root.get(kind->space_command)) {
            read_space(reader, *node, kind);
        }
        // The key is looked up on each turn of the loop but used on the tile kind's turn alone, so
        // the backgrounds are read once, just after the [tiles] table, or without one if the
        // manifest has none. The objects follow the sprites in the same way.
        if (const toml::node* node = root.get("background"); node && kind == &kit::tile_kind) {
            read_backgrounds(reader, *node);
        }
        if (const toml::node* node = root.get("object"); node && kind == &kit::sprite_kind) {
            read_objects(reader, *node);
        }
    }
    if (const toml::node* node = root.get("map")) {
        read_maps(reader, *node);
    }
    if (const toml::node* node = root.get("text")) {
        read_texts(reader, *node);
    }
    if (const toml::node* node = root.get("palette")) {
        read_palette(reader, *node);
    }
    if (const toml::node* node = root.get("header")) {
        read_header(reader, *node);
    }
}

} // namespace

std::size_t kind_index(AssetKind kind) {
    // The kind must be one of kit::cell_kinds, found by its address; for another pointer the
    // result would be the number of kinds, which is no valid index into the spaces.
    const auto found = std::find(kit::cell_kinds.begin(), kit::cell_kinds.end(), kind);
    return static_cast<std::size_t>(found - kit::cell_kinds.begin());
}

const SpaceFiles& files_of(const Manifest& manifest, AssetKind kind) {
    return manifest.spaces[kind_index(kind)];
}

bool in_profile_chips(AssetKind kind) {
    return kind == &kit::tile_kind || kind == &kit::sprite_kind;
}

std::optional<ManifestError> read_manifest(std::string_view text, const std::string& name,
                                           Manifest& manifest) {
    // Clearing first keeps anything of an earlier manifest from staying. After a refusal the
    // manifest may be partly filled, so its contents count only when no error is returned.
    manifest = Manifest{};
    manifest.name = name;
    // Names in the manifest are taken with the folder of its own file: for "sets/game.toml" that
    // is "sets", and for a bare "game.toml" it is empty.
    Reader reader{manifest, utf8_string(kit::path_of_name(name.c_str()).parent_path())};
    if (std::optional<ManifestError> error = check_ascii(text)) {
        return error;
    }
    // Found before parsing, this is told as a syntax error with its line and column, in the same
    // form as one that the parser finds.
    if (const std::optional<kit::TomlSlip> slip = kit::find_brace_in_list(text)) {
        ManifestError refusal{ManifestProblem::syntax, slip->line, std::string(slip->description)};
        refusal.column = slip->column;
        return refusal;
    }
    // The manifest's scan refuses the other characters the parser is not
    // given, in its own words, before.
    if (const std::optional<kit::TomlCharacterSlip> slip = kit::find_unsafe_character(text);
        slip && slip->where == kit::TomlCharacter::time_cut_short) {
        ManifestError refusal{ManifestProblem::time_cut_short, slip->line, {}};
        refusal.column = slip->column;
        return refusal;
    }
    toml::parse_result parsed = toml::parse(text);
    // The parser returns its error in the result instead of throwing it, so table() may be called
    // only after this test. The description is copied into a string because the refusal outlives
    // the parse result.
    if (!parsed) {
        const toml::parse_error& error = parsed.error();
        ManifestError refusal{ManifestProblem::syntax, error.source().begin.line,
                              std::string(error.description())};
        refusal.column = error.source().begin.column;
        return refusal;
    }
    read_sections(reader, parsed.table());
    // This waits until the sections are read, so that the order of the tables in the text does not
    // matter to it.
    check_references(reader);
    return refusal_of(reader);
}

// The parser's tables take a bounded multiple of the text (measured at
// most about 20 times its size for a manifest of nothing but empty tables,
// the worst case); what the system cannot give is reported, not thrown.
ManifestRead read_manifest_file(const std::string& name, Manifest& manifest) {
    std::vector<std::uint8_t> bytes;
    const kit::FileRead read = kit::read_whole_file(name.c_str(), bytes, manifest_byte_limit);
    // A file that could not be read gives its outcome alone, and the caller's manifest is left as
    // it was.
    if (read.outcome != kit::ReadOutcome::ok) {
        return {read.outcome, std::nullopt};
    }
    try {
        std::string text(bytes.begin(), bytes.end());
        bytes = {};
        std::optional<ManifestError> error = read_manifest(text, name, manifest);
        // The text is stored after the reading for two reasons: read_manifest starts by clearing
        // the manifest, which would drop it, and it works on a view of this string, which must not
        // be moved before it is done.
        manifest.text = std::move(text);
        return {read.outcome, std::move(error)};
    } catch (const std::bad_alloc&) {
        // Memory can run out with the manifest half filled, so it is emptied, which also gives
        // back what it held. The outcome still says that the file was read; the last value, true,
        // is what tells the caller that memory ran out.
        manifest = Manifest{};
        return {read.outcome, std::nullopt, true};
    }
}

} // namespace packark
