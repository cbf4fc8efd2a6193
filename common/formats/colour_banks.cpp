/*
 * Packs cells' colour sets into palette banks and answers questions about banks. pack_banks first
 * drops repeated sets, then places the largest first through best_fit, which scores each bank with
 * colours_added, and last gives every cell the bank of its set. Colours are only ever appended to
 * a bank, so a colour's position, and with it the pen that pen_of returns, stays fixed once
 * placed. bank_lower_bound gives a count to judge the greedy result against, and bank_of_indices
 * handles pictures whose indices already name their bank.
 */
#include "colour_banks.h"

#include <algorithm>
#include <cassert>
#include <map>

namespace kit {

namespace {

// The colours of `set` that `bank` (in any order) lacks.
std::size_t colours_added(std::span<const ColourKey> bank, const ColourSet& set) {
    return static_cast<std::size_t>(std::count_if(set.begin(), set.end(), [&](ColourKey colour) {
        return std::find(bank.begin(), bank.end(), colour) == bank.end();
    }));
}

// The bank that takes `set` with the fewest new colours, the fullest among
// equals; banks.size() when none has room.
std::size_t best_fit(const std::vector<std::vector<ColourKey>>& banks, const ColourSet& set,
                     std::size_t bank_colours) {
    std::size_t best = banks.size();
    std::size_t best_added = 0;
    for (std::size_t b = 0; b < banks.size(); ++b) {
        const std::size_t added = colours_added(banks[b], set);
        // A bank of 14 colours with room for 15 takes a set that adds one colour but is passed
        // over for a set that adds two.
        if (banks[b].size() + added > bank_colours) {
            continue;
        }
        // While best is still banks.size() no bank has been chosen, so the first that fits is
        // taken; this test must come first, since banks[best] would then be out of range.
        if (best == banks.size() || added < best_added ||
            (added == best_added && banks[b].size() > banks[best].size())) {
            best = b;
            best_added = added;
        }
    }
    return best;
}

// The order of colour sets, element by element, written out rather than
// left to std::vector's operator<: GCC 12's library, which compares vectors
// of unsigned words through memcmp on big-endian machines, took
// {0, 0x2255AA} for {0, 0x113399} on s390x.
struct SetOrder {
    bool operator()(const ColourSet& a, const ColourSet& b) const {
        return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                            [](ColourKey x, ColourKey y) { return x < y; });
    }
};

} // namespace

IndexBank bank_of_indices(std::span<const std::uint8_t> cell, int pen_bits) {
    // With pen_bits 4, indices 0x12 and 0x1F lie in bank 1 and a following 0x23 gives {false, 1,
    // 2}. An empty cell counts as single, in bank 0.
    const int bank = cell.empty() ? 0 : cell[0] >> pen_bits;
    for (const std::uint8_t index : cell) {
        if (index >> pen_bits != bank) {
            return {false, bank, index >> pen_bits};
        }
    }
    return {true, bank, bank};
}

PackOutcome pack_banks(std::span<const ColourSet> cells, int bank_colours, int most_banks,
                       BankPacking& packing) {
    const auto capacity = static_cast<std::size_t>(std::max(bank_colours, 1));
    packing.banks.clear();
    packing.cell_banks.assign(cells.size(), 0);
    // Each distinct set once, in the order of its first cell.
    std::map<ColourSet, std::size_t, SetOrder> first_cell;
    std::vector<std::size_t> distinct;
    for (std::size_t c = 0; c < cells.size(); ++c) {
        // A set larger than a bank could never be placed, so it ends the packing before any bank
        // is made.
        if (cells[c].size() > capacity) {
            return {PackStatus::cell_too_colourful, c, cells[c].size()};
        }
        if (first_cell.emplace(cells[c], c).second) {
            distinct.push_back(c);
        }
    }
    // The sort is stable so that sets of equal size keep the order of their first cells, which
    // makes the packing repeatable.
    std::stable_sort(distinct.begin(), distinct.end(), [&](std::size_t a, std::size_t b) {
        return cells[a].size() > cells[b].size();
    });
    std::map<ColourSet, int, SetOrder> bank_of_set;
    for (const std::size_t c : distinct) {
        const ColourSet& set = cells[c];
        const std::size_t bank = best_fit(packing.banks, set, capacity);
        // The first set always opens a bank, even when it is empty; a later empty set adds nothing
        // and joins the fullest bank.
        if (bank == packing.banks.size()) {
            if (packing.banks.size() >= static_cast<std::size_t>(std::max(most_banks, 0))) {
                // The cell reported is the first that has this set. The banks filled so far stay
                // in the packing, while cell_banks is still all zero.
                return {PackStatus::too_many_banks, c, set.size()};
            }
            packing.banks.emplace_back();
        }
        std::vector<ColourKey>& colours = packing.banks[bank];
        for (const ColourKey colour : set) {
            if (std::find(colours.begin(), colours.end(), colour) == colours.end()) {
                colours.push_back(colour);
            }
        }
        bank_of_set[set] = static_cast<int>(bank);
    }
    for (std::size_t c = 0; c < cells.size(); ++c) {
        packing.cell_banks[c] = bank_of_set[cells[c]];
    }
    return {};
}

int bank_lower_bound(std::span<const ColourSet> cells, int bank_colours) {
    std::vector<ColourKey> all;
    std::size_t most = 0;
    for (const ColourSet& set : cells) {
        all.insert(all.end(), set.begin(), set.end());
        most = std::max(most, set.size());
    }
    std::sort(all.begin(), all.end());
    const auto distinct =
        static_cast<std::size_t>(std::unique(all.begin(), all.end()) - all.begin());
    const auto per_bank = static_cast<std::size_t>(std::max(bank_colours, 1));
    // Adding per_bank - 1 rounds the division up: 20 distinct colours at 15 a bank give 34 / 15 =
    // 2. Cells without any colour still need one bank, as pack_banks opens one for them.
    const std::size_t fewest = std::max(most, distinct) == 0 && !cells.empty()
                                   ? 1
                                   : (std::max(most, distinct) + per_bank - 1) / per_bank;
    return static_cast<int>(fewest);
}

int pen_of(std::span<const ColourKey> bank, ColourKey colour) {
    // A bank keeps its colours in the order they were added, not sorted, so the search is linear.
    const auto found = std::find(bank.begin(), bank.end(), colour);
    assert(found != bank.end());
    return static_cast<int>(found - bank.begin()) + 1;
}

} // namespace kit
