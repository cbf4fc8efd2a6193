#include "tile.h"

#include "nibbles.h"

#include <cassert>
#include <cstddef>

namespace kit {

namespace {

constexpr std::size_t side = 8;
constexpr std::size_t cell_pixels = side * side;
// The bytes of an encoded cell, which the assertions check.
[[maybe_unused]] constexpr std::size_t tile_bytes = cell_pixels / 2;
// The left column of the pixel pair that byte j of a row holds.
constexpr std::size_t pair_columns[4] = {4, 6, 0, 2};

} // namespace

// The rows run from the bottom up, four bytes to a row. A row takes the pixel
// pairs of columns (4,5), (6,7), (0,1), (2,3) in that order, and each byte
// holds the left pixel of its pair in its low nibble.
void encode_tile(std::span<const std::uint8_t> cell, std::span<std::uint8_t> tile) {
    assert(cell.size() == cell_pixels && tile.size() == tile_bytes);
    for (std::size_t i = 0; i < side; ++i) {
        const std::span<const std::uint8_t> row = cell.subspan((side - 1 - i) * side, side);
        for (std::size_t j = 0; j < 4; ++j) {
            const std::size_t left = pair_columns[j];
            tile[4 * i + j] = pack_nibbles(row[left], row[left + 1]);
        }
    }
}

// Reads the rows and pixel pairs in the order encode_tile writes them.
void decode_tile(std::span<const std::uint8_t> tile, std::span<std::uint8_t> cell) {
    assert(cell.size() == cell_pixels && tile.size() == tile_bytes);
    for (std::size_t i = 0; i < side; ++i) {
        const std::span<std::uint8_t> row = cell.subspan((side - 1 - i) * side, side);
        for (std::size_t j = 0; j < 4; ++j) {
            const std::size_t left = pair_columns[j];
            row[left] = low_nibble(tile[4 * i + j]);
            row[left + 1] = high_nibble(tile[4 * i + j]);
        }
    }
}

} // namespace kit
