// 8x8 characters of 2 bits a pixel, 16 bytes each: the cells of a font
// file of 256 characters.
#pragma once

#include <cstdint>
#include <span>

namespace kit {

// Writes the 16 bytes of the character made from a 64-pixel cell.
void encode_font_char(std::span<const std::uint8_t> cell, std::span<std::uint8_t> character);

// Writes the 64 pixels (0 to 3) of the cell that a 16-byte character holds:
// the inverse of encode_font_char for pixels below 4.
void decode_font_char(std::span<const std::uint8_t> character, std::span<std::uint8_t> cell);

} // namespace kit
