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

// How many input bytes go to the first chip pair and how many to the second.
struct PartLengths {
    std::size_t first;
    std::size_t second;
};

// The first part is the input up to 256 KB; the second part is what follows,
// up to another 256 KB.
PartLengths part_lengths(std::size_t input_size);

// The contents of one chip file.
using ChipBytes = std::span<std::uint8_t, chip_size>;

// The four chip buffers, zero before the split.
struct ChipContents {
    ChipBytes odd_rom1;
    ChipBytes even_rom1;
    ChipBytes odd_rom2;
    ChipBytes even_rom2;
};

// Deals the first `lengths.first` bytes of the input to OddRom1 and EvenRom1
// and the `lengths.second` bytes from offset 262,144 on to OddRom2 and
// EvenRom2; neither part reaches past the input or beyond 262,144 bytes.
// Positions that no input byte reaches keep their zero.
void split_rom(std::span<const std::uint8_t> input, PartLengths lengths, const ChipContents& chips);

} // namespace twinark
