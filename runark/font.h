// 8x8 characters of 2 bits per pixel, 16 bytes each, in a font file of 256
// characters.
#pragma once

#include "converter.h"

#include <cstdint>
#include <span>

namespace runark {

inline constexpr int char_size = 8;
inline constexpr std::size_t char_bytes = 16;
inline constexpr std::size_t font_size = 4096;

// Writes the 16 bytes of the character made from a 64-byte cell.
void encode_font_char(std::span<const std::uint8_t> cell, std::span<std::uint8_t> character);

// Writes the 64 pixels (0 to 3) of the cell that a 16-byte character holds:
// the inverse of encode_font_char for pixels below 4.
void decode_font_char(std::span<const std::uint8_t> character, std::span<std::uint8_t> cell);

// How the converter cuts and encodes cells, and its messages.
extern const kit::CellFormat font_format;

} // namespace runark
