// A map's cells as one byte each, from a property of the tileset's tiles:
// the level data a game keeps beside its tiles (which cells are solid,
// which hurt), read from the tiles Tiled draws there.
#pragma once

#include "tiled_map.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kit {

struct TileAttributeOutcome {
    bool read = true;
    std::uint32_t tile = 0; // when refused, the tile whose property is no byte
};

// One byte a cell, row by row from the top: the property `name` of the
// cell's tile, a bool as 0 or 1 and an int from 0 to 255 as itself; 0 for
// an empty cell, a tile of another tileset's numbers or a tile without the
// property. The flip bits leave a tile's property as it is. A property of
// another type, or an int out of range, is refused with its tile. Prints
// nothing.
TileAttributeOutcome tile_attribute_bytes(std::span<const std::uint32_t> cells,
                                          const TiledTileset& tileset, std::string_view name,
                                          std::vector<std::uint8_t>& bytes);

} // namespace kit
