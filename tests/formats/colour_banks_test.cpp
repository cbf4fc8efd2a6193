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

// Packs the case's cells into at most 256 banks and checks the bank count,
// each cell's bank, and that each cell finds its colours in its bank.
void expect_packing(const PackCase& c) {
    kit::BankPacking packing;
    ASSERT_EQ(kit::pack_banks(c.cells, c.bank_colours, 256, packing).status,
              kit::PackStatus::packed)
        << c.name;
    EXPECT_EQ(packing.banks.size(), static_cast<std::size_t>(c.banks)) << c.name;
    EXPECT_EQ(packing.cell_banks, c.cell_banks) << c.name;
    for (std::size_t cell = 0; cell < c.cells.size() && cell < packing.cell_banks.size(); ++cell) {
        const auto& bank = packing.banks.at(static_cast<std::size_t>(packing.cell_banks[cell]));
        for (const kit::ColourKey colour : c.cells[cell]) {
            EXPECT_NE(std::find(bank.begin(), bank.end(), colour), bank.end())
                << c.name << ": cell " << cell << " finds its colours in its bank";
        }
    }
}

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
        expect_packing(c);
    }
}

// The packer's order and choices, each shown by a fixture whose bank count
// (or, for the last, whose cells' banks) another order or choice changes.
// Banks hold 3 opaque colours, or 4 where the case says so.
TEST(ColourBanks, TheLargestSetsGoFirstEachToTheBankItAddsFewestColoursToTheFullestFirst) {
    const PackCase cases[] = {
        // The pairs make the two banks, and each single colour joins one;
        // taken in the cells' order, the singles would share a bank that
        // then has room for neither pair: 3 banks.
        {"the largest sets first", {{6}, {2}, {1, 8}, {4, 7}}, 3, 2, {0, 1, 0, 1}},
        // {1, 6} and {1, 3} share bank 0; {2, 6} and {1, 4} then fit only
        // banks of their own. Sets of one size taken from the last cell
        // would pack into 2.
        {"sets of one size in the order of their first cells",
         {{1, 6}, {1, 3}, {2, 6}, {1, 4}},
         3,
         3,
         {0, 0, 1, 2}},
        // {3, 5} adds one colour to either bank and goes to the fuller,
        // bank 0 ({3, 7, 8}), which leaves bank 1 room for {1, 6}; to the
        // emptier, {1, 6} would need a third bank.
        {"of equal additions, the fullest bank (banks of 4)",
         {{4, 5}, {3, 5}, {1, 6}, {3, 7, 8}},
         4,
         2,
         {1, 0, 1, 0}},
        // {1, 4} adds one colour to either bank of two and goes to the
        // first, bank 0, so {7, 8} needs a bank of its own; to the later,
        // {7, 8} would join {1, 8}.
        {"of equally full banks, the first", {{1, 8}, {2, 4}, {1, 4}, {7, 8}}, 3, 3, {0, 1, 0, 2}},
        // {2} goes to the bank that holds it already, not to the first
        // with room; taken by first fit, the singles would take 3 banks.
        {"the bank the set adds the fewest colours to",
         {{3, 6}, {2}, {2, 8}, {1}, {5}},
         3,
         2,
         {0, 1, 1, 0, 1}},
        // {4} is in both banks and goes to the full one, bank 1
        // ({4, 5, 9, 2}), not to the first.
        {"of banks that hold the set already, the fullest (banks of 4)",
         {{3, 4, 10}, {4, 5, 9}, {4}, {2, 5}},
         4,
         2,
         {0, 1, 1, 1}},
    };
    for (const PackCase& c : cases) {
        expect_packing(c);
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
