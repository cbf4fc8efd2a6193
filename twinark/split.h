// Dividing an image of up to 512 KB into the contents of four 128 KB chips:
// the odd and the even bytes of its first and of its second 256 KB.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace twinark {

inline constexpr std::size_t part_size = 262144;             // input bytes of one chip pair
inline constexpr std::size_t chip_size = part_size / 2;      // bytes of each chip file
inline constexpr std::size_t input_capacity = 2 * part_size; // the largest input that fits

// The contents of one chip file.
using ChipBytes = std::span<std::uint8_t, chip_size>;

// The four chip buffers, zero before the split.
struct ChipContents {
    ChipBytes odd_rom1;
    ChipBytes even_rom1;
    ChipBytes odd_rom2;
    ChipBytes even_rom2;
};

// Deals the input's first 262,144 bytes to OddRom1 and EvenRom1 and the
// 262,144 bytes after them to OddRom2 and EvenRom2; bytes past 524,288 are
// left out. Positions that no input byte reaches keep their zero.
void split_rom(std::span<const std::uint8_t> input, const ChipContents& chips);

} // namespace twinark
