#include "font.h"

#include "converter.h"

#include <cinttypes>
#include <cstdio>

namespace runark {

namespace {

static_assert(font_size / char_bytes == 256, "the capacity message names a 256-character font");

// One bit of each of the row's eight pixels; column k goes to bit k, so the
// leftmost pixel is the least significant bit.
std::uint8_t bit_plane(std::span<const std::uint8_t> row, int bit) {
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
    for (int i = 0; i < char_size; ++i) {
        const std::span<const std::uint8_t> row =
            cell.subspan(static_cast<std::size_t>((7 - i) * char_size), char_size);
        character[static_cast<std::size_t>(2 * i)] = bit_plane(row, 1);
        character[static_cast<std::size_t>(2 * i + 1)] = bit_plane(row, 0);
    }
}

// Reads the rows in the order encode_font_char writes them: pixel k of a row
// takes its high bit from bit k of the row's first byte and its low bit from
// bit k of the second.
void decode_font_char(std::span<const std::uint8_t> character, std::span<std::uint8_t> cell) {
    for (int i = 0; i < char_size; ++i) {
        const std::span<std::uint8_t> row =
            cell.subspan(static_cast<std::size_t>((7 - i) * char_size), char_size);
        const unsigned high = character[static_cast<std::size_t>(2 * i)];
        const unsigned low = character[static_cast<std::size_t>(2 * i + 1)];
        for (std::size_t k = 0; k < row.size(); ++k) {
            row[k] = static_cast<std::uint8_t>((high >> k & 1u) << 1 | (low >> k & 1u));
        }
    }
}

namespace {

void report_no_room(std::int64_t characters, std::int64_t) {
    std::printf("%" PRId64 " characters do not fit in the 256-character font file.\n", characters);
}

} // namespace

const kit::CellFormat font_format = {
    char_size,      char_bytes,  encode_font_char, "Tile width must be a multiple of 8.\n",
    report_no_room, "character", "characters"};

} // namespace runark
