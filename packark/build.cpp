// Building a set in memory: the bases, the images and their indices, the
// cells, their places and codes, the palette banks, the maps, and the
// encoding of every asset.
#include "build.h"

#include "cells.h"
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

std::optional<CellFailure> count_cells(const Manifest& manifest, Build& build) {
    build.cells.assign(manifest.assets.size(), 0);
    for (std::size_t i = 0; i < manifest.assets.size(); ++i) {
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
    if (manifest.palette.file.empty()) {
        return std::nullopt;
    }
    build.palettes.assign(manifest.assets.size(), {});
    for (std::size_t i = 0; i < manifest.assets.size(); ++i) {
        build.palettes[i] = kit::palette_file_bytes(build.images[build.image_of[i]].palette,
                                                    manifest.palette_format);
    }
    std::array<std::optional<std::size_t>, palette_banks> owner{};
    for (std::size_t i = 0; i < manifest.assets.size(); ++i) {
        const std::optional<int> bank = manifest.assets[i].bank;
        if (!bank) {
            continue;
        }
        std::optional<std::size_t>& held = owner[static_cast<std::size_t>(*bank)];
        if (held && build.palettes[*held] != build.palettes[i]) {
            return BankFailure{*held, i, *bank};
        }
        held = held.value_or(i);
        build.banks[i] = *bank;
    }
    for (std::size_t i = 0; i < manifest.assets.size(); ++i) {
        if (manifest.assets[i].bank) {
            continue;
        }
        const std::size_t banks = manifest.assets[i].kind == AssetKind::character
                                      ? static_cast<std::size_t>(text_layer_banks)
                                      : owner.size();
        const auto free = std::find(
            owner.begin(), owner.begin() + static_cast<std::ptrdiff_t>(banks), std::nullopt);
        if (free == owner.begin() + static_cast<std::ptrdiff_t>(banks)) {
            return BankFailure{i, std::nullopt, static_cast<int>(banks)};
        }
        *free = i;
        build.banks[i] = static_cast<int>(free - owner.begin());
    }
    return std::nullopt;
}

void encode_assets(const Manifest& manifest, Build& build) {
    build.palettes.assign(manifest.assets.size(), {});
    for (std::size_t i = 0; i < manifest.assets.size(); ++i) {
        const Asset& asset = manifest.assets[i];
        const kit::Image& image = build.images[build.image_of[i]];
        kit::store_cells(image, kind_info(asset.kind), manifest.orientation,
                         static_cast<std::size_t>(build.placed[i].start),
                         space_of(asset.kind, build));
        build.palettes[i] = kit::palette_file_bytes(image.palette, manifest.palette_format);
    }
    if (!manifest.palette.file.empty()) {
        build.palette_ram.assign(palette_ram_size, 0);
        for (std::size_t i = 0; i < manifest.assets.size(); ++i) {
            const auto at = static_cast<std::size_t>(build.banks[i]) * kit::palette_file_size;
            std::copy(build.palettes[i].begin(), build.palettes[i].end(),
                      build.palette_ram.begin() + static_cast<std::ptrdiff_t>(at));
        }
    }
    if (!manifest.tiles.chips.empty()) {
        const RomBuffers& roms = build.roms;
        kit::split_rom(roms.tiles, {roms.chips[0], roms.chips[1], roms.chips[2], roms.chips[3]});
    }
}

} // namespace packark
