// 16x16 sprites of 4 bits per pixel, 128 bytes each, laid into a 1 MB space
// that two 512 KB ROM image files share.
#pragma once

#include "converter.h"

#include <cstdint>
#include <span>

namespace blitark {

inline constexpr int sprite_size = 16;
inline constexpr std::size_t sprite_bytes = 128;
inline constexpr std::size_t rom_half_size = 524288;
inline constexpr std::size_t rom_size = 2 * rom_half_size;

// Writes the 128 bytes of the sprite made from a 256-byte cell.
void encode_sprite(std::span<const std::uint8_t> cell, std::span<std::uint8_t> sprite);

// Writes the 256 pixels (0 to 15) of the cell that a 128-byte sprite holds:
// the inverse of encode_sprite for pixels below 16.
void decode_sprite(std::span<const std::uint8_t> sprite, std::span<std::uint8_t> cell);

// How the converter cuts and encodes cells, and its messages.
extern const kit::CellFormat sprite_format;

} // namespace blitark
