// The spaces of a board profile and its chip files: a tile space for each
// tile-layer chip and the sprite space, sized as the profile's regions, and
// each region dealt to its chips by the way the board loads them.
#include "build.h"

namespace packark {

namespace {

// `layer` counts only for a tile region, where it must be below the number of tile layers; any
// other kind gives the sprite region.
const ProfileRegion& region_of(const Profile& profile, RegionKind region, std::size_t layer) {
    return region == RegionKind::tiles ? profile.tiles[layer] : profile.sprites;
}

std::string joined(const std::string& folder, const std::string& name) {
    if (folder.empty()) {
        return name;
    }
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

// The chips of one region, from the chip files' index `first` on.
std::vector<std::span<std::uint8_t>> chips_of(Build& build, std::size_t first, std::size_t count) {
    // The spans look into the build's own chip buffers and own nothing, so they hold only while
    // build.chips is not resized.
    std::vector<std::span<std::uint8_t>> chips;
    for (std::size_t i = 0; i < count; ++i) {
        chips.emplace_back(build.chips[first + i]);
    }
    return chips;
}

} // namespace

std::size_t tile_spaces(const Manifest& manifest) {
    return manifest.profile ? manifest.profile->tiles.size() : 1;
}

// Starts from the kind's usual space and replaces only its capacity, so the cell size and the
// first free byte stay as they are. Without a profile, or for a kind outside its chips, `chip` is
// not read. Sprites get the smaller of their region and `sprite_code_space`.
Space space_of(const Manifest& manifest, AssetKind kind, std::size_t chip) {
    Space space = space_of_kind(kind);
    if (!manifest.profile || !in_profile_chips(kind)) {
        return space;
    }
    if (kind == &kit::tile_kind) {
        space.capacity = static_cast<std::int64_t>(region_size(manifest.profile->tiles[chip]));
    } else {
        space.capacity = static_cast<std::int64_t>(
            std::min(region_size(manifest.profile->sprites), sprite_code_space));
    }
    return space;
}

// The order is a contract: tile layers, then sprites, then zeros, each in the profile's order.
// size_profile_spaces makes one buffer per entry in this order, and deal_profile_chips finds a
// region's buffers by counting chips.
std::vector<ChipFile> chip_files(const Manifest& manifest) {
    std::vector<ChipFile> files;
    if (!manifest.profile) {
        return files;
    }
    const Profile& profile = *manifest.profile;
    const auto add = [&](const ProfileChip& chip, RegionKind region, std::size_t layer,
                         std::size_t index) {
        files.push_back(
            {joined(manifest.chips_folder, chip.name), region, layer, index, chip.size});
    };
    for (std::size_t layer = 0; layer < profile.tiles.size(); ++layer) {
        for (std::size_t i = 0; i < profile.tiles[layer].chips.size(); ++i) {
            add(profile.tiles[layer].chips[i], RegionKind::tiles, layer, i);
        }
    }
    for (std::size_t i = 0; i < profile.sprites.chips.size(); ++i) {
        add(profile.sprites.chips[i], RegionKind::sprites, 0, i);
    }
    for (std::size_t i = 0; i < profile.zeros.size(); ++i) {
        add(profile.zeros[i], RegionKind::zeros, 0, i);
    }
    return files;
}

void size_profile_spaces(const Manifest& manifest, Build& build) {
    if (!manifest.profile) {
        return;
    }
    const Profile& profile = *manifest.profile;
    build.tile_spaces.assign(profile.tiles.size(), {});
    for (std::size_t layer = 0; layer < profile.tiles.size(); ++layer) {
        build.tile_spaces[layer].assign(region_size(profile.tiles[layer]), 0);
    }
    // The sprite space takes the whole region, even where space_of allows assets less, because the
    // region's chips are together that long.
    build.sprite_space.assign(region_size(profile.sprites), 0);
    build.chips.clear();
    for (const ChipFile& file : chip_files(manifest)) {
        build.chips.emplace_back(file.size, 0);
    }
}

// The span looks into the build, so take it after size_profile_spaces, whose assign calls may move
// the buffers.
std::span<std::uint8_t> space_of_asset(const Manifest& manifest, Build& build, std::size_t asset) {
    const Asset& entry = manifest.assets[asset];
    if (!manifest.profile || !in_profile_chips(entry.kind)) {
        return build.roms.spaces[kind_index(entry.kind)];
    }
    if (entry.kind == &kit::tile_kind) {
        return build.tile_spaces[entry.chip];
    }
    return build.sprite_space;
}

void deal_profile_chips(const Manifest& manifest, Build& build) {
    if (!manifest.profile) {
        return;
    }
    const Profile& profile = *manifest.profile;
    // The index in build.chips of the current region's first chip. With tile layers of one chip
    // and of two, the layers start at 0 and 1 and the sprites at 3. The zeros' chips follow and
    // are not dealt: they keep the zero bytes they were made with.
    std::size_t first = 0;
    for (std::size_t layer = 0; layer < profile.tiles.size(); ++layer) {
        const ProfileRegion& region = region_of(profile, RegionKind::tiles, layer);
        const auto chips = chips_of(build, first, region.chips.size());
        kit::deal_chips(region.layout, build.tile_spaces[layer], chips);
        first += region.chips.size();
    }
    const auto chips = chips_of(build, first, profile.sprites.chips.size());
    kit::deal_chips(profile.sprites.layout, build.sprite_space, chips);
}

} // namespace packark
