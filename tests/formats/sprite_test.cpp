/*
 * Each case turns a function of row and column into a 16 x 16 cell, passes it through
 * encode_sprite and compares all 128 bytes with the sprite expected. The expected bytes are built
 * by repeating a row, counting rows down or setting single bytes among zeros. Between them the
 * cases fix the order of the rows, the order of the pairs in a row and the nibble of each pixel,
 * and show that only the low four bits of a value are stored.
 */
#include "sprite.h"

#include "files.h"

#include <gtest/gtest.h>

namespace {

using testkit::Bytes;

using Pixel = std::uint8_t (*)(int row, int column);

Bytes sprite_of(Pixel pixel) {
    std::array<std::uint8_t, 256> cell{};
    for (int r = 0; r < 16; ++r) {
        for (int k = 0; k < 16; ++k) {
            cell[static_cast<std::size_t>(r * 16 + k)] = pixel(r, k);
        }
    }
    // Filled with 0xEE rather than zero, so that a byte the encoder leaves unwritten shows up
    // where the case expects zero.
    Bytes sprite(128, 0xEE);
    kit::encode_sprite(cell, sprite);
    return sprite;
}

Bytes repeated(const Bytes& part, int times) {
    Bytes bytes;
    for (int i = 0; i < times; ++i) {
        bytes.insert(bytes.end(), part.begin(), part.end());
    }
    return bytes;
}

// Eight bytes to a row from the bottom row up, every pixel of row r being r.
Bytes rows_counting_down() {
    Bytes bytes;
    for (int r = 15; r >= 0; --r) {
        bytes.insert(bytes.end(), 8, static_cast<std::uint8_t>(0x11 * r));
    }
    return bytes;
}

// Pixel (r, k) belongs at byte (15 - r) * 8 + (15 - k) / 2, so p(1, 0) lands at 14 * 8 + 7 = 119,
// and its even column puts it in the high nibble: 0x30.
Bytes with(std::initializer_list<std::pair<std::size_t, std::uint8_t>> bytes) {
    Bytes sprite(128, 0);
    for (const auto& [at, value] : bytes) {
        sprite[at] = value;
    }
    return sprite;
}

// Zero but for p(15, 15) = 2, p(0, 15) = 4, p(1, 0) = 3 and p(0, 0) = 1.
std::uint8_t four_single_pixels(int r, int k) {
    const struct {
        int r;
        int k;
        std::uint8_t value;
    } singles[] = {{15, 15, 2}, {0, 15, 4}, {1, 0, 3}, {0, 0, 1}};
    for (const auto& single : singles) {
        if (single.r == r && single.k == k) {
            return single.value;
        }
    }
    return 0;
}

TEST(SpriteEncoding, RowsRunFromTheBottomPairsFromTheRightLeftPixelHigh) {
    const struct {
        const char* name;
        Pixel pixel;
        Bytes sprite;
    } cases[] = {
        {"column number", [](int, int k) { return static_cast<std::uint8_t>(k); },
         repeated({0xEF, 0xCD, 0xAB, 0x89, 0x67, 0x45, 0x23, 0x01}, 16)},
        {"row number", [](int r, int) { return static_cast<std::uint8_t>(r); },
         rows_counting_down()},
        {"four single pixels", four_single_pixels,
         with({{0, 0x02}, {119, 0x30}, {120, 0x04}, {127, 0x10}})},
        {"31 and 16 in the high and low nibble",
         [](int, int k) -> std::uint8_t { return k % 2 == 0 ? 31 : 16; }, Bytes(128, 0xF0)},
        {"16 and 31 in the high and low nibble",
         [](int, int k) -> std::uint8_t { return k % 2 == 0 ? 16 : 31; }, Bytes(128, 0x0F)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(sprite_of(c.pixel), c.sprite) << c.name;
    }
}

} // namespace
