// Two 4-bit pixels in one byte, the packing that tiles and sprites share.
#pragma once

#include <cstdint>

namespace kit {

// The byte that holds `low` in bits 3-0 and `high` in bits 7-4; only the
// low four bits of each pixel count.
inline std::uint8_t pack_nibbles(unsigned low, unsigned high) {
    return static_cast<std::uint8_t>((low & 0xFu) | (high & 0xFu) << 4);
}

inline std::uint8_t low_nibble(unsigned byte) {
    return static_cast<std::uint8_t>(byte & 0xFu);
}

inline std::uint8_t high_nibble(unsigned byte) {
    return static_cast<std::uint8_t>(byte >> 4 & 0xFu);
}

} // namespace kit
