// A colour of 8-bit channels as one number, 0xRRGGBB: red in bits 23-16,
// green in 15-8, blue in 7-0. Keys order, compare and hash colours as
// numbers, and a Tiled map's transparent colour is written as one.
#pragma once

#include "palette_format.h"

#include <cstdint>

namespace kit {

using ColourKey = std::uint32_t;

constexpr ColourKey colour_key(Rgb colour) {
    return static_cast<ColourKey>(colour.red) << 16 | static_cast<ColourKey>(colour.green) << 8 |
           colour.blue;
}

constexpr Rgb colour_of_key(ColourKey key) {
    return {static_cast<std::uint8_t>(key >> 16 & 0xFFu),
            static_cast<std::uint8_t>(key >> 8 & 0xFFu), static_cast<std::uint8_t>(key & 0xFFu)};
}

} // namespace kit
