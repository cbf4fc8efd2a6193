// The entries of the board's layer maps, each written high byte first.
//
// A background-layer entry is two 16-bit words, the attribute first:
//
//   attribute  bits 0-7 colour bank, bit 14 flip X, bit 15 flip Y, the rest 0
//   code       the tile code, 16 bits
//
// A text-layer entry is one 16-bit word: bits 0-7 the character, bits 8-13
// the colour, bit 14 flip X, bit 15 flip Y.
#pragma once

#include "board.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace kit {

inline constexpr std::size_t layer_entry_bytes = 4;
inline constexpr std::size_t text_entry_bytes = 2;

// A flip of a cell: its mirror image across the vertical axis (X), the
// horizontal one (Y), or both.
struct Flips {
    bool x = false;
    bool y = false;

    friend bool operator==(const Flips&, const Flips&) = default;
};

struct LayerEntry {
    std::uint16_t code = 0;
    std::uint8_t bank = 0;
    Flips flips;

    friend bool operator==(const LayerEntry&, const LayerEntry&) = default;
};

struct TextEntry {
    std::uint8_t character = 0;
    std::uint8_t colour = 0; // below text_layer_banks
    Flips flips;

    friend bool operator==(const TextEntry&, const TextEntry&) = default;
};

void write_layer_entry(const LayerEntry& entry, std::span<std::uint8_t, layer_entry_bytes> bytes);

LayerEntry read_layer_entry(std::span<const std::uint8_t, layer_entry_bytes> bytes);

// Only the colour's low six bits count.
void write_text_entry(const TextEntry& entry, std::span<std::uint8_t, text_entry_bytes> bytes);

TextEntry read_text_entry(std::span<const std::uint8_t, text_entry_bytes> bytes);

} // namespace kit
