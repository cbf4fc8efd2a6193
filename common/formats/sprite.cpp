#include "sprite.h"

#include "nibbles.h"

#include <cassert>
#include <cstddef>

namespace kit {

namespace {

constexpr std::size_t side = 16;
constexpr std::size_t pairs_per_row = side / 2;
constexpr std::size_t cell_pixels = side * side;
// The bytes of an encoded cell, which the assertions check.
[[maybe_unused]] constexpr std::size_t sprite_bytes = cell_pixels / 2;

// The left column of the pixel pair that byte j of a row holds.
constexpr std::size_t pair_column(std::size_t j) {
    return side - 2 - 2 * j;
}

} // namespace

// The rows run from the bottom up, eight bytes to a row. A row takes its
// pixel pairs from the rightmost (columns 14, 15) to the leftmost (0, 1), and
// each byte holds the left pixel of its pair in its high nibble.
void encode_sprite(std::span<const std::uint8_t> cell, std::span<std::uint8_t> sprite) {
    assert(cell.size() == cell_pixels && sprite.size() == sprite_bytes);
    for (std::size_t i = 0; i < side; ++i) {
        const std::span<const std::uint8_t> row = cell.subspan((side - 1 - i) * side, side);
        for (std::size_t j = 0; j < pairs_per_row; ++j) {
            const std::size_t left = pair_column(j);
            sprite[pairs_per_row * i + j] = pack_nibbles(row[left + 1], row[left]);
        }
    }
}

// Reads the rows and pixel pairs in the order encode_sprite writes them.
void decode_sprite(std::span<const std::uint8_t> sprite, std::span<std::uint8_t> cell) {
    assert(cell.size() == cell_pixels && sprite.size() == sprite_bytes);
    for (std::size_t i = 0; i < side; ++i) {
        const std::span<std::uint8_t> row = cell.subspan((side - 1 - i) * side, side);
        for (std::size_t j = 0; j < pairs_per_row; ++j) {
            const std::size_t left = pair_column(j);
            row[left] = high_nibble(sprite[pairs_per_row * i + j]);
            row[left + 1] = low_nibble(sprite[pairs_per_row * i + j]);
        }
    }
}

} // namespace kit
