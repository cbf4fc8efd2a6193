/*
 * Packs a sprite entry's fields into eight 16-bit words and unpacks them again, using one set of
 * masks for both directions so that the two stay inverse. It also builds the control entry and
 * works out the chain bits that lay a block of tiles out column by column. Fields wider than their
 * bits are cut on writing, so only values in range come back unchanged.
 */
#include "sprite_entry.h"

namespace kit {

namespace {

// A mask belongs to one word only: bit 15 is absolute in w2, control in w3 and x_step in w4.
constexpr unsigned position_mask = 0x0FFFu;
constexpr unsigned control_bit = 1u << 15;
constexpr unsigned absolute_bit = 1u << 15;
constexpr unsigned extra_scroll_bit = 1u << 14;
constexpr unsigned latch_shift = 12;
constexpr unsigned flip_x_bit = 1u << 8;
constexpr unsigned flip_y_bit = 1u << 9;
constexpr unsigned latched_colour_bit = 1u << 10;
constexpr unsigned continues_bit = 1u << 11;
constexpr unsigned y_previous_bit = 1u << 12;
constexpr unsigned y_step_bit = 1u << 13;
constexpr unsigned x_previous_bit = 1u << 14;
constexpr unsigned x_step_bit = 1u << 15;
constexpr unsigned second_list_bit = 1u << 0;
constexpr unsigned disable_bit = 1u << 12;
constexpr unsigned flip_screen_bit = 1u << 13;

void put_word(unsigned word, std::span<std::uint8_t> bytes, std::size_t w) {
    bytes[2 * w] = static_cast<std::uint8_t>(word >> 8 & 0xFFu);
    bytes[2 * w + 1] = static_cast<std::uint8_t>(word & 0xFFu);
}

unsigned word_at(std::span<const std::uint8_t> bytes, std::size_t w) {
    return static_cast<unsigned>(bytes[2 * w]) << 8 | bytes[2 * w + 1];
}

unsigned bit_if(bool set, unsigned bit) {
    return set ? bit : 0u;
}

unsigned position_bits(int position) {
    // Keeps the low 12 bits of the two's complement value, so -16 becomes 0xFF0. A position out of
    // range wraps: 2048 is read back as -2048.
    return static_cast<unsigned>(position) & position_mask;
}

int signed_position(unsigned word) {
    const auto bits = static_cast<int>(word & position_mask);
    // Undoes the 12-bit wrap: 0xFF0 is 4080, above 2047, so 4096 is taken off and -16 results.
    return bits > most_sprite_position ? bits - 0x1000 : bits;
}

} // namespace

void write_sprite_entry(const SpriteEntry& entry,
                        std::span<std::uint8_t, sprite_entry_bytes> bytes) {
    // A code above 13 bits loses its high part, so 0x2001 is written as 1.
    put_word(entry.code & 0x1FFFu, bytes, 0);
    put_word(static_cast<unsigned>(entry.zoom_y) << 8 | entry.zoom_x, bytes, 1);
    // The position is masked to bits 0-11 first, since the sign bits of a negative X would
    // otherwise set the flags and the latch field above it.
    put_word(position_bits(entry.x) | bit_if(entry.absolute, absolute_bit) |
                 bit_if(entry.ignore_extra_scroll, extra_scroll_bit) |
                 (entry.scroll_latch & 3u) << latch_shift,
             bytes, 2);
    put_word(position_bits(entry.y) | bit_if(entry.control, control_bit), bytes, 3);
    const ChainBits& chain = entry.chain;
    // The bank is an 8-bit field, so it cannot reach flip X at bit 8.
    put_word(entry.bank | bit_if(entry.flips.x, flip_x_bit) | bit_if(entry.flips.y, flip_y_bit) |
                 bit_if(entry.latched_colour, latched_colour_bit) |
                 bit_if(chain.continues, continues_bit) |
                 bit_if(chain.y_from_previous, y_previous_bit) | bit_if(chain.y_step, y_step_bit) |
                 bit_if(chain.x_from_previous, x_previous_bit) | bit_if(chain.x_step, x_step_bit),
             bytes, 4);
    put_word(bit_if(entry.second_list, second_list_bit) | bit_if(entry.disable, disable_bit) |
                 bit_if(entry.flip_screen, flip_screen_bit),
             bytes, 5);
    put_word(0, bytes, 6);
    put_word(0, bytes, 7);
}

SpriteEntry read_sprite_entry(std::span<const std::uint8_t, sprite_entry_bytes> bytes) {
    SpriteEntry entry;
    entry.code = static_cast<std::uint16_t>(word_at(bytes, 0) & 0x1FFFu);
    const unsigned zoom = word_at(bytes, 1);
    entry.zoom_y = static_cast<std::uint8_t>(zoom >> 8);
    entry.zoom_x = static_cast<std::uint8_t>(zoom & 0xFFu);
    const unsigned w2 = word_at(bytes, 2);
    entry.x = signed_position(w2);
    entry.absolute = (w2 & absolute_bit) != 0;
    entry.ignore_extra_scroll = (w2 & extra_scroll_bit) != 0;
    entry.scroll_latch = static_cast<std::uint8_t>(w2 >> latch_shift & 3u);
    const unsigned w3 = word_at(bytes, 3);
    entry.y = signed_position(w3);
    entry.control = (w3 & control_bit) != 0;
    const unsigned w4 = word_at(bytes, 4);
    entry.bank = static_cast<std::uint8_t>(w4 & 0xFFu);
    entry.flips = {(w4 & flip_x_bit) != 0, (w4 & flip_y_bit) != 0};
    entry.latched_colour = (w4 & latched_colour_bit) != 0;
    // The values go in by position, so their order must match the declaration of ChainBits:
    // continues, then Y's pair, then X's pair.
    entry.chain = {(w4 & continues_bit) != 0, (w4 & y_previous_bit) != 0, (w4 & y_step_bit) != 0,
                   (w4 & x_previous_bit) != 0, (w4 & x_step_bit) != 0};
    const unsigned w5 = word_at(bytes, 5);
    entry.second_list = (w5 & second_list_bit) != 0;
    entry.disable = (w5 & disable_bit) != 0;
    entry.flip_screen = (w5 & flip_screen_bit) != 0;
    return entry;
}

SpriteEntry control_entry(bool flip_screen) {
    SpriteEntry entry;
    // With the other fields at their defaults, w3 is written as 0x8000 and w5 as 0x2000 or 0.
    entry.control = true;
    entry.flip_screen = flip_screen;
    return entry;
}

// For a block of 2 rows and 4 tiles, entry 0 takes the chain's start, entry 1 steps Y, entry 2
// steps X and returns to the start Y, and entry 3 steps Y again. Entries 0 to 2 continue and entry
// 3 ends the chain.
ChainBits block_chain_bits(std::size_t index, std::size_t rows, std::size_t count) {
    ChainBits bits;
    // Set before the early return, because the first entry must also link to the next one. Adding
    // to index rather than subtracting from count avoids unsigned wrap when count is 0.
    bits.continues = index + 1 < count;
    // The test for zero rows also guards the remainder below against division by zero.
    if (index == 0 || rows == 0) {
        return bits;
    }
    if (index % rows == 0) {
        // The top of the next column: the start Y, 16 right of the one before.
        bits.x_from_previous = true;
        // y_from_previous stays clear, and that is what brings the new column back to the start Y.
        bits.x_step = true;
    } else {
        // X is taken over without a step, which keeps the tile in the column of the one before it.
        bits.x_from_previous = true;
        bits.y_from_previous = true;
        bits.y_step = true;
    }
    return bits;
}

} // namespace kit
