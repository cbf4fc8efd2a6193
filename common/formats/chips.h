// The four 128 KB chips that hold a 512 KB ROM image: the odd and the even
// bytes of its first and of its second 256 KB. Splitting an image into them
// and weaving them back are inverses.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace kit {

inline constexpr std::size_t chip_size = 131072;                   // bytes of each chip
inline constexpr std::size_t chip_pair_size = 2 * chip_size;       // image bytes of one chip pair
inline constexpr std::size_t chip_image_size = 2 * chip_pair_size; // bytes of the whole image

using ChipBytes = std::span<std::uint8_t, chip_size>;
using ChipView = std::span<const std::uint8_t, chip_size>;

// The four chips in the order the kit names them: OddRom1, EvenRom1,
// OddRom2, EvenRom2.
struct ChipOutputs {
    ChipBytes odd_rom1;
    ChipBytes even_rom1;
    ChipBytes odd_rom2;
    ChipBytes even_rom2;
};

struct ChipInputs {
    ChipView odd_rom1;
    ChipView even_rom1;
    ChipView odd_rom2;
    ChipView even_rom2;
};

// Deals the input's first 262,144 bytes to OddRom1 and EvenRom1 and the
// 262,144 bytes after them to OddRom2 and EvenRom2; bytes past 524,288 are
// left out. Positions that no input byte reaches keep what they held.
void split_rom(std::span<const std::uint8_t> input, const ChipOutputs& chips);

// Byte k of the image's first 256 KB is byte k / 2 of EvenRom1 when k is
// even and of OddRom1 when k is odd; the second 256 KB take EvenRom2 and
// OddRom2 the same way. The chips may lie inside the image where weavark
// reads them: OddRom1 and OddRom2 in the second quarter of their halves,
// EvenRom2 in the first quarter.
void weave_rom(const ChipInputs& chips, std::span<std::uint8_t, chip_image_size> image);

} // namespace kit
