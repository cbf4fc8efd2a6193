#include "weave.h"

#include <algorithm>
#include <array>

namespace weavark {

namespace {

// Odd bytes copied out at a time, before any woven byte may land on them.
constexpr std::size_t block_size = 4096;

// Weaves one half of the image. The chips lie outside the image, or, as
// weavark's main reads them into the image itself, the odd chip in the
// half's own second quarter and the even chip outside the half. Each block of odd bytes is copied
// out before it is woven, and the bytes woven from a block, which end at twice its end, never reach
// the odd bytes still to come, which start at chip_size + its end.
void weave_part(ChipBytes odd_chip, ChipBytes even_chip, std::span<std::uint8_t, part_size> part) {
    std::array<std::uint8_t, block_size> odd_block;
    for (std::size_t start = 0; start < chip_size; start += block_size) {
        const std::span<const std::uint8_t, block_size> odd =
            odd_chip.subspan(start).first<block_size>();
        std::copy(odd.begin(), odd.end(), odd_block.begin());
        for (std::size_t i = 0; i < block_size; ++i) {
            part[2 * (start + i)] = even_chip[start + i];
            part[2 * (start + i) + 1] = odd_block[i];
        }
    }
}

} // namespace

// The second half first: weavark's main keeps EvenRom2 in the first
// quarter of the image until then.
void weave_rom(const FourChips& chips, std::span<std::uint8_t, image_size> image) {
    weave_part(chips.odd_rom2, chips.even_rom2, image.last<part_size>());
    weave_part(chips.odd_rom1, chips.even_rom1, image.first<part_size>());
}

} // namespace weavark
