// 8x8 tiles of 4 bits a pixel, 32 bytes each: the cells of the tile ROM.
#pragma once

#include <cstdint>
#include <span>

namespace kit {

// Writes the 32 bytes of the tile made from a 64-pixel cell.
void encode_tile(std::span<const std::uint8_t> cell, std::span<std::uint8_t> tile);

// Writes the 64 pixels (0 to 15) of the cell that a 32-byte tile holds: the
// inverse of encode_tile for pixels below 16.
void decode_tile(std::span<const std::uint8_t> tile, std::span<std::uint8_t> cell);

} // namespace kit
