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

namespace {

// Where byte `at` of the space lies: which chip and which byte of it.
struct ChipByte {
    std::size_t chip;
    std::size_t offset;
};

ChipByte chip_byte(ChipLayout layout, std::size_t size, std::size_t at) {
    if (layout == ChipLayout::byte_pairs) {
        const std::size_t pair = at / (2 * size);
        const std::size_t within = at % (2 * size);
        return {2 * pair + within % 2, within / 2};
    }
    return {at / size, at % size};
}

// The bytes that both the space and the chips hold.
std::size_t shared_length(std::size_t space, std::size_t count, std::size_t size) {
    return std::min(space, count * size);
}

} // namespace

const char* chip_layout_name(ChipLayout layout) {
    switch (layout) {
    case ChipLayout::words_swapped:
        return "words-swapped";
    case ChipLayout::byte_pairs:
        return "byte-pairs";
    case ChipLayout::halves:
        return "halves";
    case ChipLayout::single:
        return "single";
    }
    return "single";
}

std::optional<ChipLayout> chip_layout_named(std::string_view name) {
    for (const ChipLayout layout : {ChipLayout::words_swapped, ChipLayout::byte_pairs,
                                    ChipLayout::halves, ChipLayout::single}) {
        if (name == chip_layout_name(layout)) {
            return layout;
        }
    }
    return std::nullopt;
}

bool layout_fits(ChipLayout layout, std::size_t count) {
    switch (layout) {
    case ChipLayout::single:
        return count == 1;
    case ChipLayout::byte_pairs:
        return count > 0 && count % 2 == 0;
    case ChipLayout::words_swapped:
    case ChipLayout::halves:
        return count > 0;
    }
    return false;
}

bool image_layout_fits(ChipLayout layout, std::size_t count) {
    return layout_fits(layout, count) && count <= 16 && (count & (count - 1)) == 0;
}

const char* image_layout_counts(ChipLayout layout) {
    switch (layout) {
    case ChipLayout::single:
        return "1 chip file";
    case ChipLayout::byte_pairs:
        return "2, 4, 8 or 16 chip files";
    case ChipLayout::words_swapped:
    case ChipLayout::halves:
        return "1, 2, 4, 8 or 16 chip files";
    }
    return "1 chip file";
}

void deal_chips(ChipLayout layout, std::span<const std::uint8_t> space,
                std::span<const std::span<std::uint8_t>> chips) {
    if (chips.empty()) {
        return;
    }
    const std::size_t size = chips.front().size();
    const std::size_t length = shared_length(space.size(), chips.size(), size);
    for (std::size_t at = 0; at < length; ++at) {
        const ChipByte place = chip_byte(layout, size, at);
        chips[place.chip][place.offset] = space[at];
    }
}

void gather_chips(ChipLayout layout, std::span<const std::span<const std::uint8_t>> chips,
                  std::span<std::uint8_t> space) {
    if (chips.empty()) {
        return;
    }
    const std::size_t size = chips.front().size();
    const std::size_t length = shared_length(space.size(), chips.size(), size);
    for (std::size_t at = 0; at < length; ++at) {
        const ChipByte place = chip_byte(layout, size, at);
        space[at] = chips[place.chip][place.offset];
    }
}

} // namespace kit
