// Building a set in memory: the bases, the images and their indices, the
// cells, their places and codes, the palette banks, the maps, and the
// encoding of every asset.
#include "build.h"

#include "cells.h"
#include "colour_banks.h"
#include "rom_image.h"
#include "same_file.h"

#include <algorithm>
#include <filesystem>
#include <map>

namespace packark {

namespace {

int most_colours(AssetKind kind) {
    return 1 << kind_info(kind).colour_bits;
}

std::int64_t cell_bytes(AssetKind kind) {
    return static_cast<std::int64_t>(kind_info(kind).cell_bytes);
}

// Reads a base into its part of a ROM buffer, the rest left zero; a base
// longer than the part is refused.
std::optional<BaseFailure> load_base(const std::string& name, std::span<std::uint8_t> part,
                                     const char* noun) {
    const kit::FileRead read = kit::read_file_prefix(name.c_str(), part);
    if (read.outcome != kit::ReadOutcome::ok) {
        return BaseFailure{name, read.outcome};
    }
    if (read.size > part.size()) {
        return BaseFailure{name, read.outcome, true, read.size, noun, part.size()};
    }
    return std::nullopt;
}

// The palette that fixes an image's indices, and how many colours a cell of
// the asset's kind may use: an image is indexed once for each pair.
std::string image_identity(const Asset& asset) {
    const std::string image = kit::resolved_path(asset.image.c_str()).generic_string();
    const std::string palette =
        asset.palette_from.empty()
            ? std::string()
            : kit::resolved_path(asset.palette_from.c_str()).generic_string();
    return image + '\0' + palette + '\0' + std::to_string(most_colours(asset.kind));
}

// The assets of one kind, by their indices in the manifest.
std::vector<std::size_t> assets_of_kind(const Manifest& manifest, AssetKind kind) {
    std::vector<std::size_t> indices;
    for (std::size_t i = 0; i < manifest.assets.size(); ++i) {
        if (manifest.assets[i].kind == kind) {
            indices.push_back(i);
        }
    }
    return indices;
}

std::span<std::uint8_t> space_of(AssetKind kind, Build& build) {
    switch (kind) {
    case AssetKind::tile:
        return build.roms.tiles;
    case AssetKind::sprite:
        return build.roms.sprites;
    case AssetKind::character:
        return build.roms.font;
    }
    return {};
}

bool starts_on_a_cell(const Manifest& manifest, const Build& build, std::size_t asset) {
    return build.placed[asset].start % cell_bytes(manifest.assets[asset].kind) == 0;
}

std::optional<std::size_t> asset_named(const Manifest& manifest, const std::string& name) {
    for (std::size_t i = 0; i < manifest.assets.size(); ++i) {
        if (manifest.assets[i].name == name) {
            return i;
        }
    }
    return std::nullopt;
}

bool has_header(const Manifest& manifest) {
    return !manifest.header.c.empty() || !manifest.header.assembler.empty();
}

const BackgroundBuild* background_of(const Manifest& manifest, const Build& build,
                                     std::size_t asset) {
    const std::optional<std::size_t> background = manifest.assets[asset].background;
    return background ? &build.backgrounds[*background] : nullptr;
}

// The palette an asset puts in palette RAM, 32 bytes a bank, and how many
// banks that is: one for an image, a background's run of banks.
std::span<const std::uint8_t> palette_of(const Manifest& manifest, const Build& build,
                                         std::size_t asset) {
    if (const BackgroundBuild* background = background_of(manifest, build, asset)) {
        return background->colours.palette;
    }
    return build.palettes[asset];
}

int bank_count_of(const Manifest& manifest, const Build& build, std::size_t asset) {
    const BackgroundBuild* background = background_of(manifest, build, asset);
    return background != nullptr ? background->colours.bank_count : 1;
}

// The asset that holds each bank of palette RAM, and the 32 bytes it put
// there.
using BankOwners = std::array<std::optional<std::size_t>, palette_banks>;
using BankBytes = std::array<std::span<const std::uint8_t>, palette_banks>;

std::span<const std::uint8_t> bank_part(std::span<const std::uint8_t> palette, int k) {
    return palette.subspan(static_cast<std::size_t>(k) * kit::palette_bank_bytes,
                           kit::palette_bank_bytes);
}

// A background's entries from its first code and bank, its tiles stored in
// the tile ROM and its map file's bytes.
void encode_background(const Manifest& manifest, Build& build, std::size_t asset) {
    BackgroundBuild& background = build.backgrounds[*manifest.assets[asset].background];
    const kit::BackgroundSettings settings = settings_of(manifest, asset, build.banks[asset]);
    const auto code = static_cast<int>(first_code(manifest, build, asset));
    kit::map_background_cells(background.picture, kit::tile_kind, background.colours, settings,
                              background.layout, code, background.mapping);
    kit::store_background_tiles(background.mapping, kit::tile_kind, manifest.orientation,
                                static_cast<std::size_t>(build.placed[asset].start),
                                build.roms.tiles);
    background.map = kit::background_map_bytes(background.mapping, false);
}

} // namespace

const kit::CellKind& kind_info(AssetKind kind) {
    switch (kind) {
    case AssetKind::tile:
        return kit::tile_kind;
    case AssetKind::sprite:
        return kit::sprite_kind;
    case AssetKind::character:
        return kit::character_kind;
    }
    return kit::tile_kind;
}

Space space_of_kind(AssetKind kind) {
    const kit::CellKind& info = kind_info(kind);
    return {static_cast<std::int64_t>(info.space), cell_bytes(kind),
            static_cast<std::int64_t>(info.first_automatic)};
}

std::optional<BaseFailure> load_bases(const Manifest& manifest, Build& build) {
    if (!manifest.tiles.base.empty()) {
        if (auto failure = load_base(manifest.tiles.base, build.roms.tiles, "tile ROM image")) {
            return failure;
        }
    }
    for (std::size_t half = 0; half < manifest.sprites.base.size(); ++half) {
        const auto part = std::span(build.roms.sprites)
                              .subspan(half * kit::file_length(kit::sprite_kind),
                                       kit::file_length(kit::sprite_kind));
        if (auto failure = load_base(manifest.sprites.base[half], part, "sprite ROM image")) {
            return failure;
        }
    }
    if (!manifest.font.base.empty()) {
        if (auto failure = load_base(manifest.font.base, build.roms.font, "font file")) {
            return failure;
        }
    }
    return std::nullopt;
}

std::optional<ImageFailure> load_images(const Manifest& manifest, Build& build) {
    std::map<std::string, std::size_t> loaded;
    build.images.reserve(manifest.assets.size());
    build.image_of.assign(manifest.assets.size(), 0);
    for (std::size_t i = 0; i < manifest.assets.size(); ++i) {
        const Asset& asset = manifest.assets[i];
        if (asset.background) {
            continue;
        }
        const std::string& name = asset.image;
        const std::string identity = image_identity(asset);
        if (const auto found = loaded.find(identity); found != loaded.end()) {
            build.image_of[i] = found->second;
            continue;
        }
        build.images.emplace_back();
        kit::Image& image = build.images.back();
        const kit::ImageOutcome outcome = kit::load_image_file(name.c_str(), image);
        if (outcome.status != kit::ImageStatus::decoded) {
            return ImageFailure{name, outcome};
        }
        const kit::IndexRule rule = {manifest.palette_format, most_colours(asset.kind),
                                     asset.palette_from.empty() ? nullptr
                                                                : asset.palette_from.c_str()};
        const kit::IndexOutcome indexed = kit::index_image(image, rule);
        if (indexed.status != kit::IndexStatus::indexed) {
            return ImageFailure{name, outcome, indexed};
        }
        build.image_of[i] = build.images.size() - 1;
        loaded.emplace(identity, build.image_of[i]);
    }
    return std::nullopt;
}

kit::BackgroundSettings settings_of(const Manifest& manifest, std::size_t asset, int first_bank) {
    const Background& background = manifest.backgrounds[*manifest.assets[asset].background];
    kit::BackgroundSettings settings;
    settings.dedup = background.dedup;
    settings.pack = background.pack;
    settings.most_banks = background.most_banks;
    settings.first_bank = first_bank;
    settings.blank = background.blank;
    settings.layout = background.layout;
    settings.orientation = manifest.orientation;
    settings.palette_format = manifest.palette_format;
    return settings;
}

std::optional<BackgroundFailure> load_backgrounds(const Manifest& manifest, Build& build) {
    build.backgrounds.assign(manifest.backgrounds.size(), {});
    for (std::size_t i = 0; i < manifest.assets.size(); ++i) {
        const Asset& asset = manifest.assets[i];
        if (!asset.background) {
            continue;
        }
        BackgroundBuild& background = build.backgrounds[*asset.background];
        const kit::BackgroundInputOutcome input =
            kit::load_background_input(asset.image.c_str(), background.picture);
        if (input.status != kit::BackgroundInputStatus::loaded) {
            return BackgroundFailure{i, BackgroundProblem::input, input};
        }
        const kit::CellKind& kind = kit::tile_kind;
        const kit::Image& image = background.picture.image;
        if (!kit::width_fits_cells(image, kind.cell_size)) {
            return BackgroundFailure{i, BackgroundProblem::width};
        }
        const kit::BackgroundSettings settings = settings_of(manifest, i, 0);
        const kit::BackgroundGrid cells =
            kit::picture_grid(image.width, image.height, kind.cell_size);
        if (cells.columns * cells.rows == 0) {
            return BackgroundFailure{i, BackgroundProblem::no_cell};
        }
        background.layout = kit::layout_grid(settings.layout, cells);
        if (cells.columns > background.layout.columns || cells.rows > background.layout.rows) {
            return BackgroundFailure{
                i, BackgroundProblem::layer_too_small, {}, {}, cells, background.layout};
        }
        const kit::BackgroundBankOutcome banks =
            kit::assign_background_banks(background.picture, kind, settings, background.colours);
        if (banks.status != kit::BackgroundBankStatus::assigned) {
            return BackgroundFailure{i, BackgroundProblem::banks, {}, banks};
        }
        // The tiles are counted now, to be placed; the entries are made
        // again once the first code and bank are known.
        kit::map_background_cells(background.picture, kind, background.colours, settings,
                                  background.layout, 0, background.mapping);
    }
    return std::nullopt;
}

std::vector<std::string> inputs_read(const Build& build) {
    std::vector<std::string> names;
    for (const BackgroundBuild& background : build.backgrounds) {
        names.insert(names.end(), background.picture.also_read.begin(),
                     background.picture.also_read.end());
    }
    return names;
}

std::optional<CellFailure> count_cells(const Manifest& manifest, Build& build) {
    build.cells.assign(manifest.assets.size(), 0);
    for (std::size_t i = 0; i < manifest.assets.size(); ++i) {
        if (const BackgroundBuild* background = background_of(manifest, build, i)) {
            build.cells[i] = static_cast<std::int64_t>(kit::tile_count(background->mapping.tiles));
            continue;
        }
        const kit::Image& image = build.images[build.image_of[i]];
        const int size = kind_info(manifest.assets[i].kind).cell_size;
        if (!kit::width_fits_cells(image, size)) {
            return CellFailure{i, true, image.width, image.height};
        }
        build.cells[i] = kit::cell_count(image, size);
        if (build.cells[i] == 0) {
            return CellFailure{i, false, image.width, image.height};
        }
    }
    return std::nullopt;
}

std::optional<PlacementFailure> place_assets(const Manifest& manifest, Build& build) {
    build.placed.assign(manifest.assets.size(), {});
    for (const AssetKind kind : {AssetKind::tile, AssetKind::sprite, AssetKind::character}) {
        const std::vector<std::size_t> members = assets_of_kind(manifest, kind);
        std::vector<Request> requests;
        for (const std::size_t i : members) {
            requests.push_back({manifest.assets[i].at, build.cells[i]});
        }
        std::vector<Extent> placed(members.size());
        const Space space = space_of_kind(kind);
        PlacementOutcome outcome = place(space, requests, placed);
        if (outcome.problem != PlacementProblem::none) {
            outcome.request = members[outcome.request];
            outcome.other = members[outcome.other];
            return PlacementFailure{outcome};
        }
        for (std::size_t k = 0; k < members.size(); ++k) {
            build.placed[members[k]] = placed[k];
        }
    }
    return std::nullopt;
}

std::optional<CodeFailure> check_codes(const Manifest& manifest, const Build& build) {
    for (std::size_t m = 0; m < manifest.maps.size(); ++m) {
        const std::string& name = manifest.maps[m].offset.asset;
        if (name.empty()) {
            continue;
        }
        const std::size_t asset = asset_named(manifest, name).value_or(0);
        if (!starts_on_a_cell(manifest, build, asset)) {
            return CodeFailure{asset, m, false};
        }
        if (first_code(manifest, build, asset) > 255) {
            return CodeFailure{asset, m, true};
        }
    }
    if (has_header(manifest)) {
        for (std::size_t i = 0; i < manifest.assets.size(); ++i) {
            if (!starts_on_a_cell(manifest, build, i)) {
                return CodeFailure{i, std::nullopt, false};
            }
        }
    }
    return std::nullopt;
}

std::optional<MapFailure> convert_maps(const Manifest& manifest, Build& build,
                                       kit::MapFile& input) {
    build.maps.assign(manifest.maps.size(), {});
    for (std::size_t m = 0; m < manifest.maps.size(); ++m) {
        const TileMap& map = manifest.maps[m];
        const kit::MapLoad loaded = kit::load_map(map.source.c_str(), input);
        if (loaded != kit::MapLoad::ok) {
            return MapFailure{m, loaded, 0};
        }
        const std::uint64_t count = kit::map_cell_count(input);
        if (count > kit::most_map_cells) {
            return MapFailure{m, std::nullopt, count};
        }
        std::uint8_t offset = map.offset.number;
        if (!map.offset.asset.empty()) {
            const std::size_t asset = asset_named(manifest, map.offset.asset).value_or(0);
            offset = static_cast<std::uint8_t>(first_code(manifest, build, asset));
        }
        const auto cells = static_cast<std::size_t>(count);
        build.maps[m].assign(kit::map_word_bytes * cells, 0);
        kit::fill_map_words(kit::map_cells(input), cells, offset, build.maps[m]);
    }
    return std::nullopt;
}

std::int64_t first_code(const Manifest& manifest, const Build& build, std::size_t asset) {
    return build.placed[asset].start / cell_bytes(manifest.assets[asset].kind);
}

std::optional<BankFailure> assign_banks(const Manifest& manifest, Build& build) {
    build.banks.assign(manifest.assets.size(), -1);
    const bool ram = !manifest.palette.file.empty();
    build.palettes.assign(manifest.assets.size(), {});
    for (std::size_t i = 0; i < manifest.assets.size(); ++i) {
        if (!manifest.assets[i].background) {
            build.palettes[i] = kit::palette_file_bytes(build.images[build.image_of[i]].palette,
                                                        manifest.palette_format);
        }
    }
    BankOwners owner{};
    BankBytes held_bytes{};
    for (std::size_t i = 0; i < manifest.assets.size(); ++i) {
        const std::optional<int> bank = manifest.assets[i].bank;
        if (!bank) {
            continue;
        }
        const int count = bank_count_of(manifest, build, i);
        if (*bank + count > palette_banks) {
            return BankFailure{i, std::nullopt, *bank, count, true};
        }
        build.banks[i] = *bank;
        if (!ram) {
            continue;
        }
        const std::span<const std::uint8_t> palette = palette_of(manifest, build, i);
        for (int k = 0; k < count; ++k) {
            const auto at = static_cast<std::size_t>(*bank + k);
            const std::span<const std::uint8_t> part = bank_part(palette, k);
            if (owner[at] && !std::equal(part.begin(), part.end(), held_bytes[at].begin(),
                                         held_bytes[at].end())) {
                return BankFailure{*owner[at], i, *bank + k};
            }
            if (!owner[at]) {
                owner[at] = i;
                held_bytes[at] = part;
            }
        }
    }
    for (std::size_t i = 0; i < manifest.assets.size(); ++i) {
        if (manifest.assets[i].bank) {
            continue;
        }
        if (!ram) {
            build.banks[i] = manifest.assets[i].background ? 0 : -1;
            continue;
        }
        const int banks =
            manifest.assets[i].kind == AssetKind::character ? text_layer_banks : palette_banks;
        const int count = bank_count_of(manifest, build, i);
        const std::span<const std::uint8_t> palette = palette_of(manifest, build, i);
        std::optional<int> found;
        for (int first = 0; first + count <= banks && !found; ++first) {
            const auto run = std::span(owner).subspan(static_cast<std::size_t>(first),
                                                      static_cast<std::size_t>(count));
            if (std::all_of(run.begin(), run.end(),
                            [](const std::optional<std::size_t>& taken) { return !taken; })) {
                found = first;
            }
        }
        if (!found) {
            return BankFailure{i, std::nullopt, banks, count};
        }
        for (int k = 0; k < count; ++k) {
            const auto at = static_cast<std::size_t>(*found + k);
            owner[at] = i;
            held_bytes[at] = bank_part(palette, k);
        }
        build.banks[i] = *found;
    }
    return std::nullopt;
}

void encode_assets(const Manifest& manifest, Build& build) {
    build.palettes.assign(manifest.assets.size(), {});
    for (std::size_t i = 0; i < manifest.assets.size(); ++i) {
        const Asset& asset = manifest.assets[i];
        if (asset.background) {
            encode_background(manifest, build, i);
            continue;
        }
        const kit::Image& image = build.images[build.image_of[i]];
        kit::store_cells(image, kind_info(asset.kind), manifest.orientation,
                         static_cast<std::size_t>(build.placed[i].start),
                         space_of(asset.kind, build));
        build.palettes[i] = kit::palette_file_bytes(image.palette, manifest.palette_format);
    }
    if (!manifest.palette.file.empty()) {
        build.palette_ram.assign(palette_ram_size, 0);
        for (std::size_t i = 0; i < manifest.assets.size(); ++i) {
            const std::span<const std::uint8_t> palette = palette_of(manifest, build, i);
            const auto at = static_cast<std::size_t>(build.banks[i]) * kit::palette_bank_bytes;
            std::copy(palette.begin(), palette.end(),
                      build.palette_ram.begin() + static_cast<std::ptrdiff_t>(at));
        }
    }
    if (!manifest.tiles.chips.empty()) {
        const RomBuffers& roms = build.roms;
        kit::split_rom(roms.tiles, {roms.chips[0], roms.chips[1], roms.chips[2], roms.chips[3]});
    }
}

} // namespace packark
