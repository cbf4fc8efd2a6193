// The parts of a test scene, written from the board's rules: palette RAM
// whose colour of place p (bank x 16 + pen) is the xrgb555 word p, so that
// a picture's colour names its place; solid cells of one pen; layer maps,
// text maps and sprite lists entry by entry.
#pragma once

#include "files.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace showtest {

using testkit::Bytes;

inline constexpr int width = 320;
inline constexpr int height = 224;

void put_word(Bytes& bytes, std::size_t at, unsigned word);

// Palette RAM: word p at place p, for all 4,096 places.
Bytes place_palette();

// `count` tiles of 32 bytes, tile c all of pen c % 15 + 1; the top half of
// tile 1 pen 1 and its bottom half pen 2.
Bytes solid_tiles(int count);
int tile_pen(int code, int row);

// 16 x 16 sprites of 128 bytes, sprite c all of pen c % 15 + 1.
Bytes solid_sprites(int count);
int sprite_pen(int code);

// 256 characters, character c all of pen c % 3 + 1.
Bytes solid_font();
int character_pen(int character);

struct LayerCell {
    int code = 0;
    int bank = 0;
};

// A 64 x 64 tile-layer map (or 128 x 64) from the cells, row after row.
Bytes layer_map(const std::vector<LayerCell>& cells);

// A text map of one-word entries: character and colour.
Bytes text_map(const std::vector<LayerCell>& cells);

// Random cells: codes 1 to codes - 1, banks 0 to banks - 1.
std::vector<LayerCell> random_cells(std::size_t count, int codes, int banks, unsigned seed);

struct Entry {
    unsigned w[8] = {};
};
Entry control(bool disable, bool flip_screen);
Entry sprite(int code, int x, int y, int bank, unsigned chain_byte = 0);

// A sprite list of 1,024 entries.
Bytes sprite_list(const std::vector<Entry>& entries);

// The place each pixel's colour names, from showark's picture read by
// ImageMagick; none when it cannot be read.
std::optional<std::vector<int>> places_of(const std::filesystem::path& folder,
                                          const std::string& name);

} // namespace showtest
