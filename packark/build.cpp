// Building a set in memory: the cells, their places and codes, the maps,
// and the encoding of every asset.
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

std::int64_t cell_bytes(AssetKind kind) {
    return static_cast<std::int64_t>(kind_info(kind).cell_bytes);
}

// The assets of one kind in one of its spaces, by their indices in the
// manifest.
std::vector<std::size_t> assets_of_kind(const Manifest& manifest, AssetKind kind,
                                        std::size_t chip) {
    std::vector<std::size_t> indices;
    for (std::size_t i = 0; i < manifest.assets.size(); ++i) {
        if (manifest.assets[i].kind == kind && manifest.assets[i].chip == chip) {
            indices.push_back(i);
        }
    }
    return indices;
}

// An asset may be placed at any byte. With cells of 32 bytes, a start of 64 is cell 2, but a start
// of 70 leaves 6 over and has no exact code.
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

// A background's entries from its first code and bank, its tiles stored in
// the tile ROM and its map file's bytes.
void encode_background(const Manifest& manifest, Build& build, std::size_t asset) {
    // The optional is read without a test, so call this only for an asset that has a background,
    // as encode_assets does.
    BackgroundBuild& background = build.backgrounds[*manifest.assets[asset].background];
    const kit::BackgroundSettings settings = settings_of(manifest, asset, build.banks[asset]);
    const auto code = static_cast<int>(first_code(manifest, build, asset));
    std::vector<kit::TilePlace> places;
    places.reserve(background.homes.size());
    for (const TileHome& home : background.homes) {
        // A tile's code is the first code of the asset that holds it plus its cell there: code 100
        // and cell 5 give 105. The holder may be another asset, so every asset must be placed
        // before a background is encoded.
        const std::int64_t held = first_code(manifest, build, home.asset);
        places.push_back(
            {static_cast<std::uint16_t>(held + static_cast<std::int64_t>(home.cell)), home.flips});
    }
    // Only the added tiles are stored here; the reused ones are stored when the assets that hold
    // them are encoded.
    kit::store_tiles(background.added, kit::tile_kind, manifest.orientation,
                     static_cast<std::size_t>(build.placed[asset].start),
                     space_of_asset(manifest, build, asset));
    if (background.layer_count > 1) {
        std::vector<std::vector<std::uint8_t>> maps = layer_maps(background, settings, places);
        background.map = std::move(maps.front());
        // The first layer's map went to `map`, so the list starts at the second: three layers
        // leave two entries, and layer_maps[0] belongs to layer 1.
        background.layer_maps.assign(std::make_move_iterator(maps.begin() + 1),
                                     std::make_move_iterator(maps.end()));
        return;
    }
    // Fills the mapping's entries from the final places and banks, so it must come before the next
    // line turns them into bytes.
    kit::map_background_cells(background.picture, kit::tile_kind, background.colours, settings,
                              background.layout, code, background.mapping, places);
    background.map = kit::layer_map_bytes(background.mapping.entries, kit::EntryKind::background);
}

} // namespace

RomBuffers rom_buffers(std::span<std::uint8_t> bytes, std::array<kit::ChipBytes, 4> chips) {
    RomBuffers roms{{}, chips};
    std::size_t at = 0;
    for (std::size_t k = 0; k < kit::cell_kinds.size(); ++k) {
        // The kinds lie one after the other, so spaces of 100 and 50 bytes would start at 0 and
        // 100. subspan does not check its range, so `bytes` must be at least as long as all the
        // spaces together. The results are views, and the memory must outlive them.
        roms.spaces[k] = bytes.subspan(at, kit::cell_kinds[k]->space);
        at += kit::cell_kinds[k]->space;
    }
    return roms;
}

const kit::CellKind& kind_info(AssetKind kind) {
    // An AssetKind is itself a pointer to its registry entry, which is why kinds are compared by
    // address elsewhere. It must not be null here.
    return *kind;
}

Space space_of_kind(AssetKind kind) {
    const kit::CellKind& info = kind_info(kind);
    return {static_cast<std::int64_t>(info.space), cell_bytes(kind),
            static_cast<std::int64_t>(info.first_automatic)};
}

const BackgroundBuild* background_of(const Manifest& manifest, const Build& build,
                                     std::size_t asset) {
    const std::optional<std::size_t> background = manifest.assets[asset].background;
    // Points into build.backgrounds, so the pointer is good only until that vector grows or is
    // replaced.
    return background ? &build.backgrounds[*background] : nullptr;
}

std::span<const std::uint8_t> palette_of(const Manifest& manifest, const Build& build,
                                         std::size_t asset) {
    // Backgrounds and objects carry their palettes in their own colours. Only a plain image falls
    // through to build.palettes, which encode_assets fills, so for an image this must not be
    // called earlier.
    if (const BackgroundBuild* background = background_of(manifest, build, asset)) {
        return background->colours.palette;
    }
    if (const ObjectBuild* object = object_of(manifest, build, asset)) {
        return object->cut.colours.palette;
    }
    return build.palettes[asset];
}

std::optional<CellFailure> count_cells(const Manifest& manifest, Build& build) {
    build.cells.assign(manifest.assets.size(), 0);
    // Must come before the counting, because it settles which tiles each background adds. A
    // background that finds a home for all its tiles elsewhere counts 0 cells, and that is no
    // failure.
    share_background_tiles(manifest, build);
    for (std::size_t i = 0; i < manifest.assets.size(); ++i) {
        if (const BackgroundBuild* background = background_of(manifest, build, i)) {
            build.cells[i] = static_cast<std::int64_t>(kit::tile_count(background->added));
            continue;
        }
        if (const ObjectBuild* object = object_of(manifest, build, i)) {
            build.cells[i] = static_cast<std::int64_t>(kit::tile_count(object->cut.tiles));
            continue;
        }
        const kit::Image& image = build.images[build.image_of[i]];
        const int size = kind_info(manifest.assets[i].kind).cell_size;
        // The width is tested first, so an image that breaks both rules is reported for its width.
        // The second field of the failure tells the two apart.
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

namespace {

std::optional<PlacementFailure> place_space(const Manifest& manifest, Build& build, AssetKind kind,
                                            std::size_t chip) {
    // The placement knows its requests only by their position in this list, so the list is also
    // the way back to the manifest's indices.
    const std::vector<std::size_t> members = assets_of_kind(manifest, kind, chip);
    std::vector<Request> requests;
    requests.reserve(members.size());
    for (const std::size_t i : members) {
        requests.push_back({manifest.assets[i].at, build.cells[i]});
    }
    std::vector<Extent> placed(members.size());
    PlacementOutcome outcome = place(space_of(manifest, kind, chip), requests, placed);
    if (outcome.problem != PlacementProblem::none) {
        // With members 2, 5 and 7, request 1 is turned into asset 5, which the caller can name.
        outcome.request = members[outcome.request];
        outcome.other = members[outcome.other];
        return PlacementFailure{outcome};
    }
    // Reached only when the whole space could be placed; after a failure its assets keep the empty
    // extents set by place_assets.
    for (std::size_t k = 0; k < members.size(); ++k) {
        build.placed[members[k]] = placed[k];
    }
    return std::nullopt;
}

} // namespace

std::optional<PlacementFailure> place_assets(const Manifest& manifest, Build& build) {
    build.placed.assign(manifest.assets.size(), {});
    for (const AssetKind kind : kit::cell_kinds) {
        // Only tiles can have several spaces. Every other kind is looked up under chip 0 alone.
        const std::size_t chips = kind == &kit::tile_kind ? tile_spaces(manifest) : 1;
        for (std::size_t chip = 0; chip < chips; ++chip) {
            if (auto failure = place_space(manifest, build, kind, chip)) {
                return failure;
            }
        }
    }
    return std::nullopt;
}

std::optional<CodeFailure> check_codes(const Manifest& manifest, const Build& build) {
    for (std::size_t m = 0; m < manifest.maps.size(); ++m) {
        const std::string& name = manifest.maps[m].offset.asset;
        if (name.empty()) {
            // Without an asset name the offset is a plain number from the manifest, which needs no
            // placement.
            continue;
        }
        const std::size_t asset = asset_named(manifest, name).value_or(0);
        // Comes before the limit below because first_code rounds down, and its result is exact
        // only for a start on a whole cell.
        if (!starts_on_a_cell(manifest, build, asset)) {
            return CodeFailure{asset, m, false};
        }
        // convert_maps keeps the offset in one byte, where code 256 would turn into 0.
        if (first_code(manifest, build, asset) > 255) {
            return CodeFailure{asset, m, true};
        }
    }
    // A header asks for the code of every asset, not just of those that maps name, so here one
    // asset off a whole cell stops the run.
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
        // Each load reuses the same buffer, so a map's words must be made before the next map is
        // read.
        const kit::MapLoad loaded = kit::load_map(map.source.c_str(), input);
        if (loaded != kit::MapLoad::ok) {
            return MapFailure{m, loaded, 0};
        }
        const std::uint64_t count = kit::map_cell_count(input);
        // Checked while the count is still 64 bits wide and before anything is allocated, so the
        // size below stays bounded.
        if (count > kit::most_map_cells) {
            return MapFailure{m, std::nullopt, count};
        }
        std::uint8_t offset = map.offset.number;
        if (!map.offset.asset.empty()) {
            const std::size_t asset = asset_named(manifest, map.offset.asset).value_or(0);
            // The cast keeps the whole code only because check_codes refuses those above 255, so
            // that check must have passed first.
            offset = static_cast<std::uint8_t>(first_code(manifest, build, asset));
        }
        const auto cells = static_cast<std::size_t>(count);
        build.maps[m].assign(kit::map_word_bytes * cells, 0);
        kit::fill_map_words(kit::map_cells(input), cells, offset, build.maps[m]);
    }
    return std::nullopt;
}

std::int64_t first_code(const Manifest& manifest, const Build& build, std::size_t asset) {
    // Divides rounding down: with cells of 32 bytes, a start of 96 gives code 3, and so does 100.
    // The asset must already be placed.
    return build.placed[asset].start / cell_bytes(manifest.assets[asset].kind);
}

void encode_assets(const Manifest& manifest, Build& build) {
    // Must come before the loop: with a profile, the cells go into spaces that get their size
    // here.
    size_profile_spaces(manifest, build);
    // One entry for each asset keeps the indices the same as the manifest's. Those of backgrounds
    // and objects stay zero, since palette_of takes theirs from elsewhere.
    build.palettes.assign(manifest.assets.size(), {});
    for (std::size_t i = 0; i < manifest.assets.size(); ++i) {
        const Asset& asset = manifest.assets[i];
        if (asset.background) {
            encode_background(manifest, build, i);
            continue;
        }
        if (asset.object) {
            encode_object(manifest, build, i);
            continue;
        }
        const kit::Image& image = build.images[build.image_of[i]];
        kit::store_cells(image, kind_info(asset.kind), manifest.orientation,
                         static_cast<std::size_t>(build.placed[i].start),
                         space_of_asset(manifest, build, i));
        build.palettes[i] = kit::palette_file_bytes(image.palette, manifest.palette_format);
    }
    // Waits for the loop above to end, as that is where the images' palettes are made.
    if (!manifest.palette.file.empty()) {
        build.palette_ram.assign(kit::palette_ram_bytes, 0);
        for (std::size_t i = 0; i < manifest.assets.size(); ++i) {
            const std::span<const std::uint8_t> palette = palette_of(manifest, build, i);
            const auto at = kit::palette_bank_offset(static_cast<std::size_t>(build.banks[i]));
            // A background's palette may fill several banks in one copy, from its first bank on.
            // Where assets share a bank the later copy overwrites the earlier, which changes
            // nothing as long as their colours agree, as assign_banks requires.
            std::copy(palette.begin(), palette.end(),
                      std::span(build.palette_ram).subspan(at).begin());
        }
    }
    if (!manifest.chips.empty()) {
        const RomBuffers& roms = build.roms;
        // The split reads the finished tile space, so it must follow the storing of every asset's
        // cells; tiles stored later would not reach the chips.
        kit::split_rom(roms.spaces[kind_index(&kit::tile_kind)],
                       {roms.chips[0], roms.chips[1], roms.chips[2], roms.chips[3]});
    }
    // Comes last for the same reason: the profile's chip files are dealt from spaces that the loop
    // has filled.
    deal_profile_chips(manifest, build);
}

} // namespace packark
