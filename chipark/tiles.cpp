#include "tiles.h"

#include "converter.h"

#include <cinttypes>
#include <cstdio>

namespace chipark {

// The rows run from the bottom up, four bytes to a row. A row takes the pixel
// pairs of columns (4,5), (6,7), (0,1), (2,3) in that order, and each byte
// holds the left pixel of its pair in its low nibble.
void encode_tile(std::span<const std::uint8_t> cell, std::span<std::uint8_t> tile) {
    constexpr int pair_columns[4] = {4, 6, 0, 2};
    for (int i = 0; i < tile_size; ++i) {
        const std::span<const std::uint8_t> row =
            cell.subspan(static_cast<std::size_t>((7 - i) * tile_size), tile_size);
        for (int j = 0; j < 4; ++j) {
            const auto left = static_cast<std::size_t>(pair_columns[j]);
            tile[static_cast<std::size_t>(4 * i + j)] =
                static_cast<std::uint8_t>((row[left] & 0xF) | (row[left + 1] & 0xF) << 4);
        }
    }
}

// Reads the rows and pixel pairs in the order encode_tile writes them.
void decode_tile(std::span<const std::uint8_t> tile, std::span<std::uint8_t> cell) {
    constexpr int pair_columns[4] = {4, 6, 0, 2};
    for (int i = 0; i < tile_size; ++i) {
        const std::span<std::uint8_t> row =
            cell.subspan(static_cast<std::size_t>((7 - i) * tile_size), tile_size);
        for (int j = 0; j < 4; ++j) {
            const auto left = static_cast<std::size_t>(pair_columns[j]);
            const unsigned pair = tile[static_cast<std::size_t>(4 * i + j)];
            row[left] = static_cast<std::uint8_t>(pair & 0xF);
            row[left + 1] = static_cast<std::uint8_t>(pair >> 4);
        }
    }
}

namespace {

void report_no_room(std::int64_t tiles, std::int64_t offset) {
    std::printf("%" PRId64 " tiles do not fit in the ROM image at offset %" PRId64 ".\n", tiles,
                offset);
}

} // namespace

const kit::CellFormat tile_format = {
    tile_size,      tile_bytes, encode_tile, "Tile width must be a multiple of 8.\n",
    report_no_room, "tile",     "tiles"};

} // namespace chipark
