#include "sprites.h"

#include "converter.h"

#include <cinttypes>
#include <cstdio>

namespace blitark {

// The rows run from the bottom up, eight bytes to a row. A row takes its
// pixel pairs from the rightmost (columns 14, 15) to the leftmost (0, 1), and
// each byte holds the left pixel of its pair in its high nibble.
void encode_sprite(std::span<const std::uint8_t> cell, std::span<std::uint8_t> sprite) {
    constexpr int pairs_per_row = sprite_size / 2;
    for (int i = 0; i < sprite_size; ++i) {
        const std::span<const std::uint8_t> row = cell.subspan(
            static_cast<std::size_t>((sprite_size - 1 - i) * sprite_size), sprite_size);
        for (int j = 0; j < pairs_per_row; ++j) {
            const auto left = static_cast<std::size_t>(sprite_size - 2 - 2 * j);
            sprite[static_cast<std::size_t>(pairs_per_row * i + j)] =
                static_cast<std::uint8_t>((row[left] & 0xF) << 4 | (row[left + 1] & 0xF));
        }
    }
}

// Reads the rows and pixel pairs in the order encode_sprite writes them.
void decode_sprite(std::span<const std::uint8_t> sprite, std::span<std::uint8_t> cell) {
    constexpr int pairs_per_row = sprite_size / 2;
    for (int i = 0; i < sprite_size; ++i) {
        const std::span<std::uint8_t> row = cell.subspan(
            static_cast<std::size_t>((sprite_size - 1 - i) * sprite_size), sprite_size);
        for (int j = 0; j < pairs_per_row; ++j) {
            const auto left = static_cast<std::size_t>(sprite_size - 2 - 2 * j);
            const unsigned pair = sprite[static_cast<std::size_t>(pairs_per_row * i + j)];
            row[left] = static_cast<std::uint8_t>(pair >> 4);
            row[left + 1] = static_cast<std::uint8_t>(pair & 0xF);
        }
    }
}

namespace {

void report_no_room(std::int64_t sprites, std::int64_t offset) {
    std::printf("%" PRId64 " sprites do not fit in the ROM images at offset %" PRId64 ".\n",
                sprites, offset);
}

} // namespace

const kit::CellFormat sprite_format = {
    sprite_size,    sprite_bytes, encode_sprite, "Sprite width must be a multiple of 16.\n",
    report_no_room, "sprite",     "sprites"};

} // namespace blitark
