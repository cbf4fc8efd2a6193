// Reading PNG images of every colour type and depth, interlaced or not.
// Indexed colour and greyscale of 1, 2 or 4 bits give palette indices; every
// other kind (truecolour, with or without alpha, greyscale of 8 or 16 bits,
// greyscale with alpha) gives colours.
#pragma once

#include "decode.h"

#include <cstdint>
#include <span>

namespace kit {

// Whether the bytes begin with the 8-byte PNG signature.
bool has_png_signature(std::span<const std::uint8_t> file);

// Decodes a whole PNG file held in memory. Prints nothing. An indexed image
// gives its indices and its PLTE colours (entries past PLTE black); a
// greyscale image of up to 4 bits gives its grey levels as indices and a
// grey ramp over its levels. A tRNS chunk changes no index: it gives the
// palette entries their alpha. An image of colours gives RGBA pixels at 8
// bits a channel (16-bit samples keep their high byte), the tRNS colour
// clear. On a refusal the image is left without pixels.
ImageOutcome decode_png(std::span<const std::uint8_t> file, Image& image);

} // namespace kit
