// The board's palette RAM image: 4,096 16-bit words, 8,192 bytes, each word
// high byte first in one of the palette formats. Bank N, the 16 colours a
// colour number N selects, starts at byte N x 32; colour `place` (bank x 16
// + pen) is the word at byte 2 x place. An image may hold fewer banks than
// the RAM: the first ones, whole.
#pragma once

#include "access.h"
#include "board.h"
#include "palette_format.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace kit {

inline constexpr std::size_t palette_ram_words =
    static_cast<std::size_t>(palette_banks) * palette_bank_colours;
inline constexpr std::size_t palette_ram_bytes = palette_ram_words * palette_word_bytes;

// The byte bank `bank` starts at.
constexpr std::size_t palette_bank_offset(std::size_t bank) {
    return bank * palette_bank_bytes;
}

// The whole banks an image of `length` bytes holds.
constexpr std::size_t palette_ram_banks(std::uint64_t length) {
    return static_cast<std::size_t>(length / palette_bank_bytes);
}

// Whether a file of this length is a palette RAM image: whole banks, at
// least one.
bool is_palette_ram_length(std::uint64_t length);

// The 32 bytes of bank `bank`; the image holds it.
std::span<const std::uint8_t, palette_bank_bytes>
palette_ram_bank(std::span<const std::uint8_t> ram, std::size_t bank);
std::span<std::uint8_t, palette_bank_bytes> palette_ram_bank(std::span<std::uint8_t> ram,
                                                             std::size_t bank);

// The word of colour `place`; the image holds it.
std::uint16_t palette_ram_word(std::span<const std::uint8_t> ram, std::size_t place);

// Writes the word of colour `place`; the image holds it.
void put_palette_ram_word(std::span<std::uint8_t> ram, std::size_t place, std::uint16_t word);

// Writes colour `place` as the format keeps it.
void put_palette_ram_colour(std::span<std::uint8_t> ram, std::size_t place, PaletteFormat format,
                            Rgb colour);

// The colours of palette RAM, bank after bank, and how many banks it has.
struct PaletteRam {
    std::array<Rgb, palette_ram_words> colours{};
    std::size_t banks = 0;
};

// The colours of the image's whole banks, up to `most_banks` of them, each
// channel widened back to 8 bits as the format says; the rest black.
PaletteRam read_palette_ram(std::span<const std::uint8_t> ram, PaletteFormat format,
                            std::size_t most_banks = palette_banks);

// How reading a palette RAM image file went: the file's read, and whether
// its length is whole banks, at least one.
struct PaletteRamLoad {
    ReadOutcome outcome = ReadOutcome::ok;
    bool whole_banks = true;
};

// Reads the named palette RAM image's first `most_banks` banks (at most
// the RAM's 256) into `ram`, as read_palette_ram does. Prints nothing.
PaletteRamLoad load_palette_ram(const char* name, PaletteFormat format, std::size_t most_banks,
                                PaletteRam& ram);

} // namespace kit
