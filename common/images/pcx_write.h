// Writing an image of indices as a PCX file, version 5, run-length encoded:
// 16 colours in four planes of 1 bit, the palette in the header, or 256
// colours in one plane of 8 bits, the palette after the pixels.
#pragma once

#include "image.h"

#include <cstdint>
#include <vector>

namespace kit {

// The widest and the tallest image a PCX file is written for. The header
// gives the last column and line as 16-bit numbers.
inline constexpr std::int32_t pcx_largest_side = 65535;

// Whether an image of this size can be written as a PCX file: 1 to
// pcx_largest_side pixels on each side.
bool pcx_can_hold(std::int32_t width, std::int32_t height);

// The bytes of the PCX file of the image: each pixel's palette index modulo
// 16, palette entries 0 to 15 in the header, every plane line padded to an
// even number of bytes with zeros. Empty when pcx_can_hold refuses the size.
std::vector<std::uint8_t> encode_pcx(const Image& image);

// The bytes of the 256-colour PCX file of the image: each pixel's palette
// index in one plane of 8 bits, every line padded to an even number of bytes
// with zeros, then the marker 12 and the 256 palette entries, red, green and
// blue. Empty when pcx_can_hold refuses the size.
std::vector<std::uint8_t> encode_pcx_256(const Image& image);

} // namespace kit
