// Writing an image as a PNG file, indexed or of colours, for the programs
// that turn ROM data back into pictures.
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

// An image of colours as a whole PNG file of 8-bit red, green and blue, with
// its alpha as a fourth channel when `keep_alpha`, not interlaced. Empty
// when the file cannot be made: an image of indices or without pixels.
// Prints nothing.
std::vector<std::uint8_t> encode_colour_png(const Image& image, bool keep_alpha);

} // namespace kit
