/*
 * Each case fills an 8 x 8 cell from a function of row and column, runs encode_tile on it and
 * compares the 32 bytes with those expected. Gradients fix the place of whole rows and columns,
 * single corners fix the nibble, and values above 15 show that only the low four bits are stored.
 */
#include "tile.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes tile_of(const std::function<int(int row, int column)>& pixel) {
    std::array<std::uint8_t, 64> cell{};
    for (int r = 0; r < 8; ++r) {
        for (int k = 0; k < 8; ++k) {
            // A byte holds 16 and 17 whole, so cutting them down to four bits is left to the
            // encoder.
            cell[static_cast<std::size_t>(r * 8 + k)] = static_cast<std::uint8_t>(pixel(r, k));
        }
    }
    Bytes tile(32, 0xEE);
    kit::encode_tile(cell, tile);
    return tile;
}

Bytes repeated(const Bytes& row, int times) {
    Bytes bytes;
    for (int i = 0; i < times; ++i) {
        bytes.insert(bytes.end(), row.begin(), row.end());
    }
    return bytes;
}

// Each row's four bytes hold columns 4-5, 6-7, 0-1 and 2-3, the left pixel of a pair in the low
// nibble. So pixel (7, 7) is the high nibble of byte 1, and pixel (0, 0) the low nibble of byte 7
// * 4 + 2 = 30.
Bytes with(std::initializer_list<std::pair<std::size_t, std::uint8_t>> bytes) {
    Bytes tile(32, 0);
    for (const auto& [at, value] : bytes) {
        tile[at] = value;
    }
    return tile;
}

TEST(TileEncoding, RowsRunFromTheBottomAndRightHalvesComeFirst) {
    const struct {
        const char* name;
        std::function<int(int, int)> pixel;
        Bytes tile;
    } cases[] = {
        {"row plus column",
         [](int r, int k) { return (r + k) % 16; },
         {0xCB, 0xED, 0x87, 0xA9, 0xBA, 0xDC, 0x76, 0x98, 0xA9, 0xCB, 0x65,
          0x87, 0x98, 0xBA, 0x54, 0x76, 0x87, 0xA9, 0x43, 0x65, 0x76, 0x98,
          0x32, 0x54, 0x65, 0x87, 0x21, 0x43, 0x54, 0x76, 0x10, 0x32}},
        {"column number", [](int, int k) { return k; }, repeated({0x54, 0x76, 0x10, 0x32}, 8)},
        {"row number",
         [](int r, int) { return r; },
         {0x77, 0x77, 0x77, 0x77, 0x66, 0x66, 0x66, 0x66, 0x55, 0x55, 0x55,
          0x55, 0x44, 0x44, 0x44, 0x44, 0x33, 0x33, 0x33, 0x33, 0x22, 0x22,
          0x22, 0x22, 0x11, 0x11, 0x11, 0x11, 0x00, 0x00, 0x00, 0x00}},
        {"two corners",
         [](int r, int k) { return r == 7 && k == 7   ? 2
                                   : r == 0 && k == 0 ? 1
                                                      : 0; },
         with({{1, 0x20}, {30, 0x01}})},
        {"indices taken modulo 16", [](int r, int k) { return r == 0 && k == 0 ? 17 : 16; },
         with({{30, 0x01}})},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(tile_of(c.pixel), c.tile) << c.name;
    }
}

} // namespace
