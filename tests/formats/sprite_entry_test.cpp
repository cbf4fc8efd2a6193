#include "sprite_entry.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

namespace {

using EntryBytes = std::array<std::uint8_t, kit::sprite_entry_bytes>;

EntryBytes bytes_of(const kit::SpriteEntry& entry) {
    EntryBytes bytes;
    bytes.fill(0xEE);
    kit::write_sprite_entry(entry, bytes);
    return bytes;
}

// Word w of an entry, high byte first, as the board reads it.
unsigned word(const EntryBytes& bytes, std::size_t w) {
    return static_cast<unsigned>(bytes[2 * w]) << 8 | bytes[2 * w + 1];
}

// An entry with every field set, against the words the board reads: code in
// w0, zoom Y high and X low in w1, X and its flags in w2, Y and the control
// bit in w3, bank, flips, latched colour and chain bits in w4, w6 and w7 0.
TEST(SpriteEntry, EveryFieldLandsInItsWordAndBits) {
    kit::SpriteEntry entry;
    entry.code = 0x1ABC;
    entry.zoom_x = 0x12;
    entry.zoom_y = 0x34;
    entry.x = -2; // 0xFFE in 12 bits
    entry.y = 0x123;
    entry.absolute = true;
    entry.scroll_latch = 1;
    entry.bank = 0x5A;
    entry.flips = {true, false};
    entry.latched_colour = true;
    entry.chain = {true, false, true, false, true};
    const EntryBytes bytes = bytes_of(entry);
    EXPECT_EQ(word(bytes, 0), 0x1ABCu);
    EXPECT_EQ(word(bytes, 1), 0x3412u);
    EXPECT_EQ(word(bytes, 2), 0x8000u | 0x1000u | 0x0FFEu);
    EXPECT_EQ(word(bytes, 3), 0x0123u);
    // bank 0x5A, flip X (bit 8), latched colour (10), continues (11),
    // Y += 16 (13), X += 16 (15).
    EXPECT_EQ(word(bytes, 4), 0x5Au | 0x0100u | 0x0400u | 0x0800u | 0x2000u | 0x8000u);
    for (std::size_t w = 5; w < 8; ++w) {
        EXPECT_EQ(word(bytes, w), 0u) << "w" << w;
    }
    EXPECT_EQ(kit::read_sprite_entry(bytes), entry);
}

// Bytes written by hand from the board's words, read back field by field.
TEST(SpriteEntry, ReadsTheBoardsWords) {
    const struct {
        EntryBytes bytes;
        int x;
        int y;
        unsigned code;
        bool flip_y;
        bool control;
    } cases[] = {
        // X 0x7FF the largest, Y 0x800 the least (-2048), flip Y.
        {{0x00, 0x01, 0, 0, 0x07, 0xFF, 0x08, 0x00, 0x02, 0x00, 0, 0, 0, 0, 0, 0},
         2047,
         -2048,
         1,
         true,
         false},
        // The code's top three bits are not the code's; Y's bit 15 marks control.
        {{0xFF, 0xFF, 0, 0, 0x00, 0x10, 0x80, 0x20, 0, 0, 0, 0, 0, 0, 0, 0},
         16,
         32,
         0x1FFF,
         false,
         true},
    };
    for (const auto& c : cases) {
        const kit::SpriteEntry entry = kit::read_sprite_entry(c.bytes);
        EXPECT_EQ(entry.x, c.x);
        EXPECT_EQ(entry.y, c.y);
        EXPECT_EQ(entry.code, c.code);
        EXPECT_EQ(entry.flips.y, c.flip_y);
        EXPECT_EQ(entry.control, c.control);
    }
}

// A list's first entry: Y's bit 15 set, w5 with sprites enabled (bit 12
// clear), list 0 and the flip-screen in bit 13.
TEST(SpriteEntry, ControlEntryEnablesSpritesAndSetsTheFlipScreen) {
    for (const bool flip : {false, true}) {
        const EntryBytes bytes = bytes_of(kit::control_entry(flip));
        EXPECT_EQ(word(bytes, 3), 0x8000u);
        EXPECT_EQ(word(bytes, 5), flip ? 0x2000u : 0u);
        EXPECT_EQ(word(bytes, 0), 0u);
        EXPECT_EQ(word(bytes, 4), 0u);
    }
}

// Where the board puts each tile of a chain, from w4's high byte alone: bit
// 12 clear takes the start Y, set the previous Y, bit 13 adds 16; bits 14
// and 15 likewise for X.
std::vector<std::pair<int, int>> chain_places(const std::vector<unsigned>& high_bytes) {
    std::vector<std::pair<int, int>> places;
    int x = 0;
    int y = 0;
    for (const unsigned high : high_bytes) {
        const unsigned w4 = high << 8;
        y = ((w4 & 0x1000u) != 0 ? y : 0) + ((w4 & 0x2000u) != 0 ? 16 : 0);
        x = ((w4 & 0x4000u) != 0 ? x : 0) + ((w4 & 0x8000u) != 0 ? 16 : 0);
        places.emplace_back(x, y);
    }
    return places;
}

std::vector<unsigned> block_high_bytes(std::size_t rows, std::size_t count) {
    std::vector<unsigned> high;
    for (std::size_t i = 0; i < count; ++i) {
        kit::SpriteEntry entry;
        entry.chain = kit::block_chain_bits(i, rows, count);
        high.push_back(word(bytes_of(entry), 4) >> 8);
    }
    return high;
}

TEST(SpriteEntry, ChainsABlockColumnByColumn) {
    // The board's own example: a 2 x 2 block from its top left.
    EXPECT_EQ(block_high_bytes(2, 4), (std::vector<unsigned>{0x08, 0x78, 0xC8, 0x70}));
    using Places = std::vector<std::pair<int, int>>;
    EXPECT_EQ(chain_places({0x08, 0x78, 0xC8, 0x70}), (Places{{0, 0}, {0, 16}, {16, 0}, {16, 16}}));
    // Three columns of two, and one column of three: every tile in its place.
    EXPECT_EQ(chain_places(block_high_bytes(2, 6)),
              (Places{{0, 0}, {0, 16}, {16, 0}, {16, 16}, {32, 0}, {32, 16}}));
    EXPECT_EQ(chain_places(block_high_bytes(3, 3)), (Places{{0, 0}, {0, 16}, {0, 32}}));
    EXPECT_EQ(block_high_bytes(1, 1), (std::vector<unsigned>{0x00}))
        << "one tile continues nothing";
}

} // namespace
