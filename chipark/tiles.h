// 8x8 tiles of 4 bits per pixel, 32 bytes each.
#pragma once

#include "converter.h"

#include <cstdint>
#include <span>

namespace chipark {

inline constexpr int tile_size = 8;
inline constexpr std::size_t tile_bytes = 32;
inline constexpr std::size_t rom_size = 524288;

// Writes the 32 bytes of the tile made from a 64-byte cell.
void encode_tile(std::span<const std::uint8_t> cell, std::span<std::uint8_t> tile);

// Writes the 64 pixels (0 to 15) of the cell that a 32-byte tile holds: the
// inverse of encode_tile for pixels below 16.
void decode_tile(std::span<const std::uint8_t> tile, std::span<std::uint8_t> cell);

// How the converter cuts and encodes cells, and its messages.
extern const kit::CellFormat tile_format;

} // namespace chipark
