// 16x16 sprites of 4 bits a pixel, 128 bytes each: the cells of the sprite
// ROMs.
#pragma once

#include <cstdint>
#include <span>

namespace kit {

// Writes the 128 bytes of the sprite made from a 256-pixel cell.
void encode_sprite(std::span<const std::uint8_t> cell, std::span<std::uint8_t> sprite);

// Writes the 256 pixels (0 to 15) of the cell that a 128-byte sprite holds:
// the inverse of encode_sprite for pixels below 16.
void decode_sprite(std::span<const std::uint8_t> sprite, std::span<std::uint8_t> cell);

} // namespace kit
