// Putting the contents of four 128 KB chips back into one 512 KB image: the
// inverse of the split into odd and even bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace weavark {

inline constexpr std::size_t chip_size = 131072;         // bytes of each chip file
inline constexpr std::size_t part_size = 2 * chip_size;  // image bytes of one chip pair
inline constexpr std::size_t image_size = 2 * part_size; // bytes of the whole image

using ChipBytes = std::span<const std::uint8_t, chip_size>;

// The four chips in argument order.
struct FourChips {
    ChipBytes odd_rom1;
    ChipBytes even_rom1;
    ChipBytes odd_rom2;
    ChipBytes even_rom2;
};

// Byte k of the image's first 256 KB is byte k / 2 of EvenRom1 when k is
// even and of OddRom1 when k is odd; the second 256 KB take EvenRom2 and
// OddRom2 the same way.
void weave_rom(const FourChips& chips, std::span<std::uint8_t, image_size> image);

} // namespace weavark
