// Reading PNG images of indexed colour or greyscale, 1, 2, 4 or 8 bits a
// pixel, interlaced or not. Every other colour type and 16-bit samples are
// refused: their pixels are colours, not palette indices.
#pragma once

#include "decode.h"

#include <cstdint>
#include <span>

namespace kit {

// Whether the bytes begin with the 8-byte PNG signature.
bool has_png_signature(std::span<const std::uint8_t> file);

// Decodes a whole PNG file held in memory. Prints nothing. An indexed image
// gives its indices and its PLTE colours (entries past PLTE black); a
// greyscale image gives its grey levels as indices and a grey ramp over its
// levels. Transparency chunks change no index. On a refusal the image is left
// without pixels.
ImageOutcome decode_png(std::span<const std::uint8_t> file, Image& image);

} // namespace kit
