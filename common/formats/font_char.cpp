#include "font_char.h"

#include <cassert>
#include <cstddef>

namespace kit {

namespace {

constexpr std::size_t side = 8;
constexpr std::size_t cell_pixels = side * side;
// The bytes of an encoded cell, which the assertions check.
[[maybe_unused]] constexpr std::size_t character_bytes = cell_pixels / 4;

// One bit of each of the row's eight pixels; column k goes to bit k, so the
// leftmost pixel is the least significant bit.
std::uint8_t bit_plane(std::span<const std::uint8_t> row, unsigned bit) {
    assert(row.size() == side);
    unsigned plane = 0;
    for (std::size_t k = 0; k < row.size(); ++k) {
        const unsigned pixel = row[k];
        plane |= (pixel >> bit & 1u) << k;
    }
    return static_cast<std::uint8_t>(plane);
}

} // namespace

// The rows run from the bottom up, two bytes to a row: the first holds the
// high bit of each pixel, the second the low bit. Only the low two bits of a
// palette index count.
void encode_font_char(std::span<const std::uint8_t> cell, std::span<std::uint8_t> character) {
    assert(cell.size() == cell_pixels && character.size() == character_bytes);
    for (std::size_t i = 0; i < side; ++i) {
        const std::span<const std::uint8_t> row = cell.subspan((side - 1 - i) * side, side);
        character[2 * i] = bit_plane(row, 1);
        character[2 * i + 1] = bit_plane(row, 0);
    }
}

// Reads the rows in the order encode_font_char writes them: pixel k of a row
// takes its high bit from bit k of the row's first byte and its low bit from
// bit k of the second.
void decode_font_char(std::span<const std::uint8_t> character, std::span<std::uint8_t> cell) {
    assert(cell.size() == cell_pixels && character.size() == character_bytes);
    for (std::size_t i = 0; i < side; ++i) {
        const std::span<std::uint8_t> row = cell.subspan((side - 1 - i) * side, side);
        const unsigned high = character[2 * i];
        const unsigned low = character[2 * i + 1];
        for (std::size_t k = 0; k < side; ++k) {
            row[k] = static_cast<std::uint8_t>((high >> k & 1u) << 1 | (low >> k & 1u));
        }
    }
}

} // namespace kit
