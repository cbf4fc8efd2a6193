// The board's sprite entry: 16 bytes, eight 16-bit words, each high byte
// first. Sprite RAM holds two lists of 1,024 entries (0x4000 bytes each);
// a higher entry is drawn in front of a lower one.
//
//   w0  bits 0-12 the sprite code; the chip skips an entry of code 0
//   w1  zoom: high byte Y, low byte X; 0 is 100 %
//   w2  bits 0-11 X, signed; bit 15 absolute (no sprite scroll), bit 14
//       ignore the extra scroll, bits 12-13 latch scrolls (top nibble 0xA:
//       the master scroll from X and Y, 0x5: the extra scroll)
//   w3  bits 0-11 Y, signed; bit 15 a control entry
//   w4  bits 0-7 colour bank, bit 8 flip X, bit 9 flip Y, bit 10 the colour
//       latched by an earlier entry, bit 11 the next entry continues this
//       one (a chain), bit 12 Y from the previous entry (clear: the chain's
//       start Y), bit 13 Y += 16, bit 14 X from the previous entry (clear:
//       the chain's start X), bit 15 X += 16
//   w5  of a control entry: bit 0 the list the chip reads, bit 12 the
//       entries that follow are disabled, bit 13 flip screen
//   w6, w7  the chip's own copy of the position; written 0
//
// A chain keeps its first entry's position and zoom; each of its tiles
// flips alone, and the +16 steps ignore flip X.
#pragma once

#include "layer_entry.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace kit {

inline constexpr std::size_t sprite_entry_bytes = 16;
inline constexpr std::size_t sprite_list_entries = 1024;
inline constexpr std::size_t sprite_list_bytes = sprite_list_entries * sprite_entry_bytes;
inline constexpr int most_sprite_code = 0x1FFF;
// A position is a signed 12-bit number.
inline constexpr int least_sprite_position = -2048;
inline constexpr int most_sprite_position = 2047;

// How an entry's place follows from the entry before it in a chain.
struct ChainBits {
    bool continues = false;       // the next entry continues this one
    bool y_from_previous = false; // else the chain's start Y
    bool y_step = false;          // Y += 16
    bool x_from_previous = false; // else the chain's start X
    bool x_step = false;          // X += 16

    friend bool operator==(const ChainBits&, const ChainBits&) = default;
};

struct SpriteEntry {
    std::uint16_t code = 0; // 13 bits
    std::uint8_t zoom_x = 0;
    std::uint8_t zoom_y = 0;
    int x = 0; // signed 12 bits
    int y = 0;
    bool absolute = false;
    bool ignore_extra_scroll = false;
    std::uint8_t scroll_latch = 0; // w2 bits 12-13
    bool control = false;
    std::uint8_t bank = 0;
    Flips flips;
    bool latched_colour = false;
    ChainBits chain;
    // Of a control entry.
    bool second_list = false;
    bool disable = false;
    bool flip_screen = false;

    friend bool operator==(const SpriteEntry&, const SpriteEntry&) = default;
};

// Only the bits each field has count; w6 and w7 are written 0.
void write_sprite_entry(const SpriteEntry& entry,
                        std::span<std::uint8_t, sprite_entry_bytes> bytes);

// X and Y are read as signed 12-bit numbers; w5 is read whatever w3 says.
SpriteEntry read_sprite_entry(std::span<const std::uint8_t, sprite_entry_bytes> bytes);

// The control entry a list begins with: sprites enabled, list 0, and the
// flip-screen bit as asked.
SpriteEntry control_entry(bool flip_screen);

// The chain bits of entry `index` of a block of `count` 16 x 16 tiles
// `rows` tall, its entries column by column from the top left: the first
// at the chain's start, each next one 16 below the one before, the top of
// each next column 16 right of the one before at the start Y, every entry
// but the last continued.
ChainBits block_chain_bits(std::size_t index, std::size_t rows, std::size_t count);

} // namespace kit
