#include "split.h"

#include <algorithm>

namespace twinark {

namespace {

// The part from `start` on: what the input holds there, at most what one
// chip pair takes.
std::span<const std::uint8_t> part_of(std::span<const std::uint8_t> input, std::size_t start) {
    if (start >= input.size()) {
        return {};
    }
    return input.subspan(start, std::min(input.size() - start, part_size));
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

} // namespace

void split_rom(std::span<const std::uint8_t> input, const ChipContents& chips) {
    deal_part(part_of(input, 0), chips.odd_rom1, chips.even_rom1);
    deal_part(part_of(input, part_size), chips.odd_rom2, chips.even_rom2);
}

} // namespace twinark
