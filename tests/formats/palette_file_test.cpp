/*
 * Reduces 8-bit palette components to 4 bits and checks the packed words, both in the 32-byte file
 * and singly.
 */
#include "palette_file.h"

#include <gtest/gtest.h>

namespace {

TEST(PaletteFile, KeepsTheTopFourBitsOfEachComponentRedGreenThenBlue) {
    kit::ImagePalette palette{};
    const std::uint8_t entries[] = {255, 128, 32, 87, 170, 255};
    std::copy(std::begin(entries), std::end(entries), palette.begin());
    palette[3 * 16] = 255; // entry 16 never reaches the file
    std::array<std::uint8_t, 32> expected{};
    expected[0] = 0xF8;
    expected[1] = 0x20;
    expected[2] = 0x5A;
    expected[3] = 0xF0;
    EXPECT_EQ(kit::palette_file_bytes(palette), expected);
}

TEST(PaletteFile, IntensityBoundsGiveTheComponentBounds) {
    // Intensities 0-15 give 0, 240-255 give 15.
    kit::ImagePalette palette{};
    // Dividing by 16 gives 0, 15, 15 and 1, 14, 0, hence 0x0FF0 and 0x1E00 with the lowest four
    // bits clear.
    const std::uint8_t entries[] = {15, 240, 255, 16, 239, 0};
    std::copy(std::begin(entries), std::end(entries), palette.begin());
    EXPECT_EQ(kit::palette_word(palette, 0), 0x0FF0);
    EXPECT_EQ(kit::palette_word(palette, 1), 0x1E00);
}

} // namespace
