// Writing an image as a 16-colour PCX file: version 5, four planes of 1
// bit, run-length encoded, the palette in the header.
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

} // namespace kit
