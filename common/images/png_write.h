// Writing an image as an indexed PNG file, for the programs that turn ROM
// data back into pictures.
#pragma once

#include "image.h"

#include <cstdint>
#include <vector>

namespace kit {

// The image as a whole PNG file of indexed colour, `bits` (1, 2, 4 or 8) a
// pixel, not interlaced; its PLTE holds the image's first colour_count
// palette entries, at most 2^bits of them. Empty when the file cannot be
// made: another bit depth, an image without pixels, no colour to write, or
// an index of 2^bits or more. Prints nothing.
std::vector<std::uint8_t> encode_png(const Image& image, int bits);

} // namespace kit
