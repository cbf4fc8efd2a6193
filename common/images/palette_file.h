// The palette file: the image's first sixteen colours as sixteen 16-bit
// colour words of 4 bits each of red, green and blue, 32 bytes in all.
#pragma once

#include "access.h"
#include "image.h"
#include "messages.h"
#include "replace.h"

#include <array>
#include <cstdint>
#include <string>

namespace kit {

// Red in bits 15-12, green in bits 11-8, blue in bits 7-4, zero in bits 3-0;
// stored high byte first.
using PaletteWord = std::uint16_t;

inline constexpr std::size_t palette_file_size = 32;

// The word for palette entry `index`: each 8-bit channel keeps its top four
// bits. This is the one place where colours lose precision.
PaletteWord palette_word(const ImagePalette& palette, std::size_t index);

// The file's 32 bytes: the words of entries 0 to 15, each high byte first.
std::array<std::uint8_t, palette_file_size> palette_file_bytes(const ImagePalette& palette);

// The palette file name from argument `position`, or an empty name when the
// command line is shorter. An empty argument prints "Palette will not be saved.".
std::string take_palette_name(int argc, const char* const* argv, int position);

// Creates the named palette file from the palette's entries 0 to 15.
WriteOutcome write_palette_file(const std::string& name, const ImagePalette& palette);

} // namespace kit
