// The chip layouts: each deals a space to its chips as the board's sockets
// take them, decoded here from the layouts' rules, and gathering the chips
// gives the space back.
#include "chips.h"

#include "files.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using testkit::Bytes;

// Deals a patterned space to chips, compares each dealt byte with the place a separate rule gives
// it, then gathers the chips and expects the original space. The rule is written out here instead
// of calling the layout code, so a mistake shared by dealing and gathering still shows. The
// pattern stays below 251 and does not repeat at chip boundaries: with 4096-byte chips, byte 0 is
// 0 and byte 4096 is 74, so exchanged chips are noticed. Smaller tests pin hand-worked bytes, a
// short space, and the layouts' names and chip counts.
Bytes counting(std::size_t size) {
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<std::uint8_t>((i * 7 + i / 256) % 251);
    }
    return bytes;
}

std::vector<Bytes> deal(kit::ChipLayout layout, const Bytes& space, std::size_t count,
                        std::size_t size) {
    std::vector<Bytes> chips(count, Bytes(size));
    // The spans point into the chips' own storage, so dealing fills the vectors directly; resizing
    // a chip before the deal would leave its span dangling.
    std::vector<std::span<std::uint8_t>> views(chips.begin(), chips.end());
    kit::deal_chips(layout, space, views);
    return chips;
}

struct LayoutCase {
    const char* name;
    kit::ChipLayout layout;
    std::size_t count;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// LayoutCase.
void PrintTo(const LayoutCase& layout, std::ostream* out) {
    *out << layout.name;
}

class Layout : public testing::TestWithParam<LayoutCase> {};

// Byte `at` of the space, where the layout's rule puts it.
std::uint8_t chip_byte_by_rule(const LayoutCase& layout, const std::vector<Bytes>& chips,
                               std::size_t at) {
    const std::size_t size = chips.front().size();
    if (layout.layout == kit::ChipLayout::byte_pairs) {
        // With chips of 4096 bytes, byte 8193 falls in pair 1 and is odd, so it is byte 0 of chip
        // 3.
        const std::size_t pair = at / (2 * size);
        const Bytes& chip = chips[2 * pair + (at % 2 == 0 ? 0 : 1)];
        return chip[(at % (2 * size)) / 2];
    }
    // The other layouts fill one chip after another, words_swapped included: its single chip is
    // expected in the space's own order.
    return chips[at / size][at % size];
}

TEST_P(Layout, DealsEachByteWhereTheRuleSaysAndGathersTheSpaceBack) {
    const LayoutCase& layout = GetParam();
    constexpr std::size_t size = 4096;
    const Bytes space = counting(layout.count * size);
    const std::vector<Bytes> chips = deal(layout.layout, space, layout.count, size);
    // ASSERT ends the test at the first wrong byte, which avoids thousands of failures from one
    // misplaced chip.
    for (std::size_t at = 0; at < space.size(); ++at) {
        ASSERT_EQ(chip_byte_by_rule(layout, chips, at), space[at]) << layout.name << " " << at;
    }
    Bytes back(space.size());
    std::vector<std::span<const std::uint8_t>> views(chips.begin(), chips.end());
    kit::gather_chips(layout.layout, views, back);
    EXPECT_EQ(back, space) << layout.name;
}

// Four chips are needed to reach a second byte pair. The names become part of the test names, so
// they must be unique and free of hyphens.
INSTANTIATE_TEST_SUITE_P(
    Chips, Layout,
    testing::Values(LayoutCase{"WordsSwapped", kit::ChipLayout::words_swapped, 1},
                    LayoutCase{"BytePairs", kit::ChipLayout::byte_pairs, 2},
                    LayoutCase{"TwoBytePairs", kit::ChipLayout::byte_pairs, 4},
                    LayoutCase{"Halves", kit::ChipLayout::halves, 2},
                    LayoutCase{"Single", kit::ChipLayout::single, 1}),
    [](const testing::TestParamInfo<LayoutCase>& param) { return param.param.name; });

TEST(ChipLayouts, APairTakesTheEvenBytesInItsFirstChipAndTheOddInItsSecond) {
    const Bytes space = {0x10, 0x11, 0x20, 0x21, 0x30, 0x31, 0x40, 0x41};
    const std::vector<Bytes> chips = deal(kit::ChipLayout::byte_pairs, space, 2, 4);
    EXPECT_EQ(chips[0], (Bytes{0x10, 0x20, 0x30, 0x40}));
    EXPECT_EQ(chips[1], (Bytes{0x11, 0x21, 0x31, 0x41}));
}

TEST(ChipLayouts, ASpaceShorterThanItsChipsLeavesTheirRestAsItWas) {
    const Bytes space = {1, 2, 3};
    // The 0xee filler differs from the data and from zero, so padding written past the three bytes
    // would show.
    std::vector<Bytes> chips(2, Bytes(4, 0xee));
    std::vector<std::span<std::uint8_t>> views(chips.begin(), chips.end());
    kit::deal_chips(kit::ChipLayout::halves, space, views);
    EXPECT_EQ(chips[0], (Bytes{1, 2, 3, 0xee}));
    EXPECT_EQ(chips[1], Bytes(4, 0xee));
}

TEST(ChipLayouts, AreNamedAsProfilesAndOptionsNameThemAndFitTheirCounts) {
    for (const char* name : {"words-swapped", "byte-pairs", "halves", "single"}) {
        const std::optional<kit::ChipLayout> layout = kit::chip_layout_named(name);
        ASSERT_TRUE(layout) << name;
        EXPECT_STREQ(kit::chip_layout_name(*layout), name);
    }
    // The enumerator's spelling with an underscore is not an accepted name.
    EXPECT_FALSE(kit::chip_layout_named("byte_pairs"));
    EXPECT_FALSE(kit::layout_fits(kit::ChipLayout::single, 2));
    EXPECT_FALSE(kit::layout_fits(kit::ChipLayout::byte_pairs, 3));
    EXPECT_TRUE(kit::layout_fits(kit::ChipLayout::byte_pairs, 2));
    EXPECT_FALSE(kit::layout_fits(kit::ChipLayout::halves, 0));
}

} // namespace
