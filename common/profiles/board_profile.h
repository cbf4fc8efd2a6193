// A board profile: how one board of the family takes a game's graphics
// chips. Each tile-layer chip's image and the sprite space are regions,
// each a list of chip files in the order the board loads them and the
// layout that deals the region's bytes to them; besides, the palette
// format, the monitor's rotation, the sprite pixels the board hides at the
// screen's left edge and the tile layers' offsets. The kit ships a profile
// for each of a few boards, one TOML file each, named as the emulators name
// the board's game; a manifest may describe a board of its own.
#pragma once

#include "chips.h"
#include "palette_format.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kit {

struct ProfileChip {
    std::string name; // the chip file's name, a plain name without folders
    std::size_t size = 0;
};

struct ProfileRegion {
    ChipLayout layout = ChipLayout::single;
    std::vector<ProfileChip> chips;
};

// The bytes a region's chips hold together.
std::size_t region_size(const ProfileRegion& region);

struct Profile {
    std::string name; // the profile's name, "custom" for one a manifest describes
    std::string description;
    PaletteFormat palette_format = PaletteFormat::rgbx444;
    int rotation = 0;
    int hidden_sprite_pixels = 0;
    std::array<int, 2> layer_offsets{}; // x, y
    // The flip-screen's own: the tile layers' and the text layer's offsets
    // (0, 0 where the profile leaves them out) and the sprite pixels hidden
    // under it (hidden_sprite_pixels where it leaves them out).
    std::array<int, 2> flip_layer_offsets{};
    std::array<int, 2> flip_text_offsets{};
    int flip_hidden_sprite_pixels = 0;
    std::vector<ProfileRegion> tiles; // one region a tile-layer chip, one or two
    ProfileRegion sprites;
    std::vector<ProfileChip> zeros; // chips the board needs and the kit leaves zero
};

// The most a tile space may hold: a tile code has 16 bits (65,536 tiles of
// 32 bytes). A sprite code has 13 bits: the sprites the kit places lie in
// the first 1 MB of the sprite space; a board whose chips hold more finds
// the rest zero.
inline constexpr std::size_t most_tile_space = 2097152;
inline constexpr std::size_t most_sprite_space = 2097152;
inline constexpr std::size_t sprite_code_space = 1048576;
inline constexpr std::size_t most_tile_layers = 2;

} // namespace kit
