/*
 * Encodes 8 x 8 cells of palette indices into 16-byte characters and compares them with bytes
 * worked by hand. A rule for each case gives the pixel at a row and column, cell_of turns it into
 * a cell row by row, and the encoder's output must match in full.
 */
#include "font_char.h"

#include <gtest/gtest.h>

#include <array>

namespace {

using Cell = std::array<std::uint8_t, 64>;
using Character = std::array<std::uint8_t, 16>;
using PixelRule = int (*)(int row, int column);

Cell cell_of(PixelRule pixel) {
    Cell cell{};
    for (int row = 0; row < 8; ++row) {
        for (int column = 0; column < 8; ++column) {
            cell[static_cast<std::size_t>(row * 8 + column)] =
                static_cast<std::uint8_t>(pixel(row, column));
        }
    }
    return cell;
}

struct EncodingCase {
    const char* name;
    PixelRule pixel;
    Character expected;
};

const EncodingCase encoding_cases[] = {
    {"the top row comes last, high bits before low bits",
     [](int row, int column) { return row == 0 ? column % 4 : 0; },
     {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xCC, 0xAA}},
    {"the bottom row comes first, the leftmost pixel in bit 0",
     [](int row, int column) {
         // At the right, 2 sets the high bit alone; at the left, 3 sets both. The high byte is
         // 0x80 + 0x01 = 0x81 and the low byte 0x01.
         return row != 7 ? 0 : column == 7 ? 2 : column == 0 ? 3 : 0;
     },
     {0x81, 0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {"every pixel its row number modulo 4",
     [](int row, int) { return row % 4; },
     {0xFF, 0xFF, 0xFF, 0x00, 0x00, 0xFF, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0xFF, 0x00,
      0x00}},
    {"only the low two bits of a palette index count (6, 253, 4)",
     [](int row, int column) {
         // 6, 253 and 4 reduce to 2, 1 and 0.
         return row != 0 ? 0 : column == 0 ? 6 : column == 1 ? 253 : column == 2 ? 4 : 0;
     },
     {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x01, 0x02}},
};

TEST(FontEncoding, WorkedExamplesReplaceAllSixteenBytes) {
    for (const auto& c : encoding_cases) {
        Character character;
        // A byte the encoder fails to write keeps 0x5A and shows, even where zero is expected.
        character.fill(0x5A);
        kit::encode_font_char(cell_of(c.pixel), character);
        EXPECT_EQ(character, c.expected) << c.name;
    }
}

} // namespace
