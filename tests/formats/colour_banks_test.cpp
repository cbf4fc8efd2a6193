// Packing the colour sets of cells into banks of palette RAM, and the
// colour keys the sets hold.
#include "colour_banks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using kit::ColourSet;

struct PackCase {
    const char* name;
    std::vector<ColourSet> cells;
    int bank_colours;
    int banks;                   // the banks the packing takes
    std::vector<int> cell_banks; // the bank of each cell
};

TEST(ColourBanks, SetsThatDifferOnlyPastTheirFirstColourAreKeptApart) {
    // The sets share their first colour and differ in the second, the case
    // a comparison of too few bytes would take for one set.
    const PackCase cases[] = {
        {"two sets too large to share a bank",
         {{0x000000, 0x113399}, {0x000000, 0x2255AA}},
         2,
         2,
         {0, 1}},
        {"the same two sets merged where they fit",
         {{0x000000, 0x113399}, {0x000000, 0x2255AA}, {0x000000, 0x113399}},
         3,
         1,
         {0, 0, 0}},
        {"a larger set first, a smaller one inside it",
         {{0x000000, 0x2255AA}, {0x000000, 0x113399, 0x2255AA}},
         3,
         1,
         {0, 0}},
    };
    for (const PackCase& c : cases) {
        kit::BankPacking packing;
        ASSERT_EQ(kit::pack_banks(c.cells, c.bank_colours, 256, packing).status,
                  kit::PackStatus::packed)
            << c.name;
        EXPECT_EQ(packing.banks.size(), static_cast<std::size_t>(c.banks)) << c.name;
        EXPECT_EQ(packing.cell_banks, c.cell_banks) << c.name;
        for (std::size_t cell = 0; cell < c.cells.size(); ++cell) {
            const auto& bank = packing.banks[static_cast<std::size_t>(packing.cell_banks[cell])];
            for (const kit::ColourKey colour : c.cells[cell]) {
                EXPECT_NE(std::find(bank.begin(), bank.end(), colour), bank.end())
                    << c.name << ": cell " << cell << " finds its colours in its bank";
            }
        }
    }
}

TEST(ColourBanks, TheLowerBoundIsTheFullestCellOrAllColoursOverABank) {
    const std::vector<ColourSet> cells = {{1, 2, 3}, {4, 5}, {1, 6}};
    EXPECT_EQ(kit::bank_lower_bound(cells, 3), 2); // six colours over banks of three
    EXPECT_EQ(kit::bank_lower_bound(cells, 15), 1);
    EXPECT_EQ(kit::bank_lower_bound({}, 15), 0);
}

// A colour's key, by which sets are ordered, is 0xRRGGBB.
TEST(ColourBanks, AColoursKeyIsRedGreenBlueFromTheTopByte) {
    const kit::Rgb colour{0x12, 0xAB, 0xF0};
    EXPECT_EQ(kit::colour_key(colour), 0x12ABF0u);
    EXPECT_EQ(kit::colour_of_key(0x12ABF0u), colour);
}

} // namespace
