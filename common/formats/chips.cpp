#include "chips.h"

#include <algorithm>
#include <array>

namespace kit {

namespace {

// The part from `start` on: what the input holds there, at most what one
// chip pair takes.
std::span<const std::uint8_t> part_of(std::span<const std::uint8_t> input, std::size_t start) {
    if (start >= input.size()) {
        return {};
    }
    return input.subspan(start, std::min(input.size() - start, chip_pair_size));
}

// Byte k of a part goes to position k / 2 of the odd chip when k is odd and
// of the even chip when k is even. A part starts at an even offset of the
// input, so the parity is the same counted from the start of the input.
void deal_part(std::span<const std::uint8_t> part, ChipBytes odd_chip, ChipBytes even_chip) {
    const std::size_t pairs = part.size() / 2;
    for (std::size_t i = 0; i < pairs; ++i) {
        even_chip[i] = part[2 * i];
        odd_chip[i] = part[2 * i + 1];
    }
    if (part.size() % 2 == 1) {
        even_chip[pairs] = part[2 * pairs];
    }
}

// Odd bytes copied out at a time, before any woven byte may land on them.
constexpr std::size_t block_size = 4096;

// Weaves one half of the image. The chips lie outside the image, or the odd
// chip in the half's own second quarter and the even chip outside the half.
// Each block of odd bytes is copied out before it is woven, and the bytes
// woven from a block, which end at twice its end, never reach the odd bytes
// still to come, which start at chip_size + its end.
void weave_part(ChipView odd_chip, ChipView even_chip,
                std::span<std::uint8_t, chip_pair_size> part) {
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

void split_rom(std::span<const std::uint8_t> input, const ChipOutputs& chips) {
    deal_part(part_of(input, 0), chips.odd_rom1, chips.even_rom1);
    deal_part(part_of(input, chip_pair_size), chips.odd_rom2, chips.even_rom2);
}

// The second half first: EvenRom2 may lie in the first quarter of the image
// until then.
void weave_rom(const ChipInputs& chips, std::span<std::uint8_t, chip_image_size> image) {
    weave_part(chips.odd_rom2, chips.even_rom2, image.last<chip_pair_size>());
    weave_part(chips.odd_rom1, chips.even_rom1, image.first<chip_pair_size>());
}

} // namespace kit
