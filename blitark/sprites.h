// 16x16 sprites of 4 bits per pixel, 128 bytes each, laid into a 1 MB space
// that two 512 KB ROM image files share.
#pragma once

#include "image.h"

#include <cstdint>
#include <span>

namespace blitark {

inline constexpr int sprite_size = 16;
inline constexpr std::size_t sprite_bytes = 128;
inline constexpr std::size_t rom_half_size = 524288;
inline constexpr std::size_t rom_size = 2 * rom_half_size;

// Writes the 128 bytes of the sprite made from a 256-byte cell.
void encode_sprite(std::span<const std::uint8_t> cell, std::span<std::uint8_t> sprite);

// Loads the image and lays its sprites into the ROM space from `offset` on.
// Returns 0 when the sprites were stored, -1 when the run is refused.
int convert_sprites(const char* path, std::int64_t offset, kit::Image& image,
                    std::span<std::uint8_t> rom);

} // namespace blitark
