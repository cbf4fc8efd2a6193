// The four 128 KB chips that hold a 512 KB ROM image: the odd and the even
// bytes of its first and of its second 256 KB. Splitting an image into them
// and weaving them back are inverses.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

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

// How a board's sockets take a space of graphics bytes (a tile image, the
// sprite space) as chip files:
//   words-swapped  chips one after another, each holding 16-bit words low
//                  byte first, the order the kit's spaces already hold
//   byte-pairs     chips in pairs, one pair for each part of the space: the
//                  first chip of a pair takes the part's even bytes, the
//                  second its odd bytes
//   halves         chips one after another
//   single         one chip, the whole space
// In every layout the chips hold the space's bytes once each, so dealing a
// space to its chips and gathering them back are inverses.
enum class ChipLayout { words_swapped, byte_pairs, halves, single };

// The layout's name: "words-swapped", "byte-pairs", "halves", "single".
const char* chip_layout_name(ChipLayout layout);

// The layout of that name; none for another word.
std::optional<ChipLayout> chip_layout_named(std::string_view name);

// The words that name the layouts, for a refusal: "\"words-swapped\",
// \"byte-pairs\", \"halves\" or \"single\"".
inline constexpr std::string_view chip_layout_words =
    "\"words-swapped\", \"byte-pairs\", \"halves\" or \"single\"";

// Whether `count` chips of `size` bytes each can take a space that way: a
// single layout has one chip, byte pairs an even number of them.
bool layout_fits(ChipLayout layout, std::size_t count);

// The chip files a layout may split the kit's 512 KB image into: the
// counts that layout_fits takes among 1, 2, 4, 8 and 16, which divide the
// image evenly; "1, 2, 4, 8 or 16" as a message lists them.
bool image_layout_fits(ChipLayout layout, std::size_t count);
const char* image_layout_counts(ChipLayout layout);

// Deals the space to the chips, all of one size, in the layout; a space
// shorter than the chips leaves the rest of them as they were. The chips
// take at most count * size bytes of the space.
void deal_chips(ChipLayout layout, std::span<const std::uint8_t> space,
                std::span<const std::span<std::uint8_t>> chips);

// Gathers the chips, all of one size, back into the space in the layout,
// as far as the space reaches.
void gather_chips(ChipLayout layout, std::span<const std::span<const std::uint8_t>> chips,
                  std::span<std::uint8_t> space);

} // namespace kit
