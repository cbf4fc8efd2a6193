#include "weave.h"

namespace weavark {

namespace {

void weave_part(ChipBytes odd_chip, ChipBytes even_chip, std::span<std::uint8_t, part_size> part) {
    for (std::size_t i = 0; i < chip_size; ++i) {
        part[2 * i] = even_chip[i];
        part[2 * i + 1] = odd_chip[i];
    }
}

} // namespace

void weave_rom(const FourChips& chips, std::span<std::uint8_t, image_size> image) {
    weave_part(chips.odd_rom1, chips.even_rom1, image.first<part_size>());
    weave_part(chips.odd_rom2, chips.even_rom2, image.last<part_size>());
}

} // namespace weavark
