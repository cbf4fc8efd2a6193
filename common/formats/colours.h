// Colours at 8 bits a channel, as image files give them: the palette of
// up to 256 entries that images, pictures and palette files share.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace kit {

inline constexpr std::size_t palette_colours = 256;

// 256 colours of red, green and blue in that order, 8 bits a channel;
// entries a file does not define are black.
using ImagePalette = std::array<std::uint8_t, 3 * palette_colours>;

// A ramp of 2^bits greys from black to white (bits 1 to 8): level l has
// intensity l x 255 / (2^bits - 1); the entries above it are black.
ImagePalette grey_ramp(int bits);

} // namespace kit
