// The palette file: sixteen colours as sixteen 16-bit colour words of 4 bits
// each of red, green and blue, 32 bytes in all, each word high byte first.
#pragma once

#include "colours.h"
#include "replace.h"

#include <array>
#include <cstdint>
#include <span>

namespace kit {

// Red in bits 15-12, green in bits 11-8, blue in bits 7-4, zero in bits 3-0.
using PaletteWord = std::uint16_t;

inline constexpr std::size_t palette_file_size = 32;
inline constexpr std::size_t palette_file_colours = palette_file_size / 2;

using PaletteFile = std::array<std::uint8_t, palette_file_size>;

// The word for palette entry `index`: each 8-bit channel keeps its top four
// bits. This is the one place where colours lose precision.
PaletteWord palette_word(const ImagePalette& palette, std::size_t index);

// The file's 32 bytes: the words of entries 0 to 15.
PaletteFile palette_file_bytes(const ImagePalette& palette);

// The colours of a palette file: each 4-bit value of its sixteen words
// times 17, so that 0 is 0 and F is 255; entries 16 and above black.
ImagePalette palette_of_file(std::span<const std::uint8_t, palette_file_size> file);

// Creates the named palette file from the palette's entries 0 to 15.
WriteOutcome write_palette_file(const char* name, const ImagePalette& palette);

} // namespace kit
