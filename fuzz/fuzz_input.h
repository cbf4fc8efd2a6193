// How the fuzz targets read their input bytes, and how the seed generator
// writes them. Every value is assembled from its bytes explicitly, so a seed
// means the same on every machine.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace kit_fuzz {

using Bytes = std::vector<std::uint8_t>;

// The input of a converter run (Chipark, Blitark, Runark):
//   byte 0      choices: bit 0 the ROM files exist, bit 1 a palette file is
//               named, bit 2 Rom1 and Rom2 name the same file (Blitark)
//   bytes 1-4   the offset selector, low byte first (see `offset_from`)
//   bytes 5-6   n, the length of the ROM file's content, low byte first
//   n bytes     the ROM file's content (fewer when the input ends first)
//   the rest    the image file
struct ConverterInput {
    bool rom_exists = false;
    bool palette_named = false;
    bool same_rom_file = false;
    std::uint32_t offset_selector = 0;
    std::span<const std::uint8_t> rom;
    std::span<const std::uint8_t> image;
};

ConverterInput read_converter_input(std::span<const std::uint8_t> data);
Bytes converter_input_bytes(const ConverterInput& input);

// The offset a selector stands for, so that most inputs land inside a ROM
// image of `capacity` bytes and the rest fall just past its end or below 0:
//   below 0x80000000               selector modulo (capacity + 1): 0 to capacity
//   0x80000000 to 0xBFFFFFFF       capacity + (selector - 0x80000000): past the end
//   from 0xC0000000                -1 - (selector - 0xC0000000): below 0
std::int64_t offset_from(std::uint32_t selector, std::size_t capacity);

// The input of a split (Twinark):
//   bytes 0-2   the size of the file to split, low byte first, modulo
//               `largest_split_size` + 1
//   the rest    the file's content, repeated up to its size (zeros if empty)
struct SplitInput {
    std::size_t size = 0;
    std::span<const std::uint8_t> content;
};

// Twice what Twinark takes, so that sizes past its limit are split too.
inline constexpr std::size_t largest_split_size = 1048576;

SplitInput read_split_input(std::span<const std::uint8_t> data);
Bytes split_input_bytes(const SplitInput& input);

// The input of a map conversion (Fieldark): byte 0 is the offset added to
// the low byte of each word, the rest is the map file.
inline constexpr std::size_t map_offset_bytes = 1;

} // namespace kit_fuzz
