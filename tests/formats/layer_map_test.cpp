// The layer maps against the board's rules: a tile-layer entry is two
// words, high byte first, the attribute (bits 0-7 colour bank, bit 14 flip
// X, bit 15 flip Y) and then the tile code; a text-layer entry is one word
// (bits 0-7 character, 8-13 colour, bit 14 flip X, bit 15 flip Y). Maps are
// stored row by row; a flipped map holds the grid turned by 180 degrees.
#include "layer_map.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

void put_word(std::vector<std::uint8_t>& bytes, unsigned word) {
    bytes.push_back(static_cast<std::uint8_t>(word >> 8));
    bytes.push_back(static_cast<std::uint8_t>(word & 0xFF));
}

constexpr unsigned flip_x = 1u << 14;
constexpr unsigned flip_y = 1u << 15;

TEST(LayerMap, WritesAndReadsTileLayerEntriesAttributeThenCode) {
    const std::vector<kit::LayerEntry> entries = {
        {0x1234, 0xAB, {}}, {0xFFFF, 0x00, {true, false}}, {0x0001, 0xFF, {true, true}}};
    std::vector<std::uint8_t> expected;
    put_word(expected, 0xAB);
    put_word(expected, 0x1234);
    put_word(expected, flip_x);
    put_word(expected, 0xFFFF);
    put_word(expected, flip_x | flip_y | 0xFF);
    put_word(expected, 0x0001);
    EXPECT_EQ(kit::layer_map_bytes(entries, kit::EntryKind::background), expected);
    EXPECT_EQ(kit::read_layer_map(expected, kit::EntryKind::background), entries);
}

TEST(LayerMap, WritesAndReadsTextEntriesOfOneWord) {
    const std::vector<kit::LayerEntry> entries = {
        {0x41, 0x3F, {}}, {0xFF, 0x01, {false, true}}, {0x00, 0x2A, {true, false}}};
    std::vector<std::uint8_t> expected;
    put_word(expected, 0x3Fu << 8 | 0x41);
    put_word(expected, flip_y | 0x01u << 8 | 0xFF);
    put_word(expected, flip_x | 0x2Au << 8);
    EXPECT_EQ(kit::layer_map_bytes(entries, kit::EntryKind::text), expected);
    EXPECT_EQ(kit::read_layer_map(expected, kit::EntryKind::text), entries);
}

TEST(LayerMap, ATextEntryKeepsSixBitsOfColourAndEightOfCharacter) {
    const std::vector<kit::LayerEntry> entries = {{0x1F0, 64 + 5, {}}};
    std::vector<std::uint8_t> expected;
    put_word(expected, 5u << 8 | 0xF0);
    EXPECT_EQ(kit::layer_map_bytes(entries, kit::EntryKind::text), expected);
}

TEST(LayerMap, ReadsOnlyWholeEntries) {
    const std::vector<std::uint8_t> map = {0x00, 0x07, 0x12, 0x34, 0x80, 0x01, 0x00};
    const std::vector<kit::LayerEntry> background = {{0x1234, 7, {}}};
    EXPECT_EQ(kit::read_layer_map(map, kit::EntryKind::background), background);
    EXPECT_EQ(kit::read_layer_map(map, kit::EntryKind::text).size(), 3u);
    EXPECT_TRUE(kit::read_layer_map({}, kit::EntryKind::background).empty());
}

TEST(LayerMap, LayoutsAreThePicturesCellsOrAWholeLayer) {
    struct Case {
        const char* name;
        std::optional<kit::MapGrid> grid; // none: not a layout
    };
    const kit::MapGrid picture{12, 5};
    const Case cases[] = {{"picture", picture},
                          {"64x64", kit::MapGrid{64, 64}},
                          {"128x64", kit::MapGrid{128, 64}},
                          {"128x32", std::nullopt},
                          {"64X64", std::nullopt},
                          {"", std::nullopt}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<kit::MapLayout> layout = kit::map_layout_named(c.name);
        ASSERT_EQ(layout.has_value(), c.grid.has_value());
        if (layout) {
            EXPECT_EQ(kit::layout_grid(*layout, picture), *c.grid);
            EXPECT_STREQ(kit::map_layout_name(*layout), c.name);
        }
    }
    // The text layer: 64 x 64 one-word entries, 128 x 32 in double width,
    // 8,192 bytes either way.
    EXPECT_EQ(kit::text_layer_grid, (kit::MapGrid{64, 64}));
    EXPECT_EQ(kit::double_width_text_grid, (kit::MapGrid{128, 32}));
    EXPECT_EQ(kit::map_entry_bytes(kit::EntryKind::text) * 64 * 64, 8192u);
}

TEST(LayerMap, APicturesGridIsItsWholeCells) {
    EXPECT_EQ(kit::picture_grid(100, 23, 8), (kit::MapGrid{12, 2}));
    EXPECT_EQ(kit::picture_grid(15, 16, 16), (kit::MapGrid{0, 1}));
}

TEST(LayerMap, AFlippedMapHoldsTheGridTurnedTheLastCellFirst) {
    // A grid of 3 x 2 cells: a flipped map's entry 0 shows the bottom right
    // cell, entry 5 the top left; an upright map follows reading order.
    const std::size_t count = 6;
    for (std::size_t entry = 0; entry < count; ++entry) {
        SCOPED_TRACE(entry);
        const std::size_t shown = kit::grid_place(entry, count, kit::Orientation::flipped);
        EXPECT_EQ(shown, count - 1 - entry);
        EXPECT_EQ(kit::grid_place(shown, count, kit::Orientation::flipped), entry);
        EXPECT_EQ(kit::grid_place(entry, count, kit::Orientation::upright), entry);
    }
}

} // namespace
