// The palette file: sixteen colours as sixteen 16-bit colour words, 32 bytes
// in all, each word high byte first, in one of the board's palette formats
// (by default rgbx444: 4 bits each of red, green and blue). A bank of the
// board's palette RAM holds the same 32 bytes.
#pragma once

#include "colours.h"
#include "palette_format.h"
#include "replace.h"

#include <array>
#include <cstdint>
#include <span>

namespace kit {

using PaletteWord = std::uint16_t;

inline constexpr std::size_t palette_file_size = 32;
inline constexpr std::size_t palette_file_colours = palette_file_size / 2;

using PaletteFile = std::array<std::uint8_t, palette_file_size>;

// Colour `index` of the palette.
Rgb palette_colour(const ImagePalette& palette, std::size_t index);

// The word for palette entry `index` in the format.
PaletteWord palette_word(const ImagePalette& palette, std::size_t index,
                         PaletteFormat format = PaletteFormat::rgbx444);

// The file's 32 bytes: the words of entries 0 to 15.
PaletteFile palette_file_bytes(const ImagePalette& palette,
                               PaletteFormat format = PaletteFormat::rgbx444);

// The colours of a palette file's sixteen words, each channel widened back
// to 8 bits (a 4-bit value v as v x 17, so that 0 is 0 and F is 255);
// entries 16 and above black.
ImagePalette palette_of_file(std::span<const std::uint8_t, palette_file_size> file,
                             PaletteFormat format = PaletteFormat::rgbx444);

// Creates the named palette file from the palette's entries 0 to 15.
WriteOutcome write_palette_file(const char* name, const ImagePalette& palette,
                                PaletteFormat format = PaletteFormat::rgbx444);

} // namespace kit
