/*
 * Converts layer and text entries to and from their bytes. Both kinds keep their flips in the same
 * two top bits of a word, so they share flip_bits and flips_of, and put_word and word_at alone
 * settle the byte order.
 */
#include "layer_entry.h"

namespace kit {

namespace {

constexpr unsigned flip_x_bit = 1u << 14;
constexpr unsigned flip_y_bit = 1u << 15;

unsigned flip_bits(Flips flips) {
    return (flips.x ? flip_x_bit : 0u) | (flips.y ? flip_y_bit : 0u);
}

Flips flips_of(unsigned word) {
    return {(word & flip_x_bit) != 0, (word & flip_y_bit) != 0};
}

void put_word(unsigned word, std::span<std::uint8_t> bytes) {
    bytes[0] = static_cast<std::uint8_t>(word >> 8 & 0xFFu);
    bytes[1] = static_cast<std::uint8_t>(word & 0xFFu);
}

unsigned word_at(std::span<const std::uint8_t> bytes) {
    return static_cast<unsigned>(bytes[0]) << 8 | bytes[1];
}

} // namespace

void write_layer_entry(const LayerEntry& entry, std::span<std::uint8_t, layer_entry_bytes> bytes) {
    // Bank 0x12 flipped in Y gives the word 0x8012, stored as 80 12.
    put_word(entry.bank | flip_bits(entry.flips), std::span(bytes).first(2));
    put_word(entry.code, std::span(bytes).last(2));
}

LayerEntry read_layer_entry(std::span<const std::uint8_t, layer_entry_bytes> bytes) {
    const unsigned attribute = word_at(bytes.first(2));
    // Bits 8 to 13 of the attribute are ignored, so an entry read with any of them set is written
    // back with them clear.
    return {static_cast<std::uint16_t>(word_at(bytes.last(2))),
            static_cast<std::uint8_t>(attribute & 0xFFu), flips_of(attribute)};
}

void write_text_entry(const TextEntry& entry, std::span<std::uint8_t, text_entry_bytes> bytes) {
    // Without the mask a colour of 64 or more would spill into the flip bits.
    const unsigned colour = static_cast<unsigned>(entry.colour & 0x3Fu) << 8;
    put_word(entry.character | colour | flip_bits(entry.flips), bytes);
}

TextEntry read_text_entry(std::span<const std::uint8_t, text_entry_bytes> bytes) {
    const unsigned word = word_at(bytes);
    return {static_cast<std::uint8_t>(word & 0xFFu), static_cast<std::uint8_t>(word >> 8 & 0x3Fu),
            flips_of(word)};
}

} // namespace kit
