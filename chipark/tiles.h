// 8x8 tiles of 4 bits per pixel, 32 bytes each.
#pragma once

#include "image.h"

#include <cstdint>
#include <span>

namespace chipark {

inline constexpr int tile_size = 8;
inline constexpr std::size_t tile_bytes = 32;
inline constexpr std::size_t rom_size = 524288;

// Writes the 32 bytes of the tile made from a 64-byte cell.
void encode_tile(std::span<const std::uint8_t> cell, std::span<std::uint8_t> tile);

// Loads the image and lays its tiles into the ROM image from `offset` on.
// Returns 0 when the tiles were stored, -1 when the run is refused.
int convert_tiles(const char* path, std::int64_t offset, kit::Image& image,
                  std::span<std::uint8_t> rom);

} // namespace chipark
