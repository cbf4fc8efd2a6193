// Reading PCX images of every paletted layout: 1 bit in 1 to 4 planes, 2 or
// 4 bits packed in one plane, 8 bits in one plane; and of colours: 8 bits in
// 3 planes (red, green, blue) or 4 (and alpha). Header versions 0 and 2 to 5,
// run-length encoded.
#pragma once

#include "decode.h"

#include <cstdint>
#include <span>

namespace kit {

// Whether the bytes begin like a PCX file: a 128-byte header whose first
// byte is 10.
bool has_pcx_signature(std::span<const std::uint8_t> file);

// Decodes a whole PCX file held in memory. Prints nothing. A paletted layout
// gives an image of indices, a layout of colours one of colours. On a
// refusal the image is left without pixels.
ImageOutcome decode_pcx(std::span<const std::uint8_t> file, Image& image);

} // namespace kit
