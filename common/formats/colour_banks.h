// Colour banks: the board's palette RAM is read in banks of 16 colours by
// every layer (a text character, of 2 bits, shows the first 4 of its bank),
// and each layer entry names the bank of its cell, so every pixel of a cell
// must find its colour in one bank, pen 0 of every bank being transparent.
//
// A picture of palette indices gives each cell the bank index >> 4 of its
// pixels. Colours are packed instead: each cell's set of opaque colours goes
// to one bank that holds them after pen 0, a greedy best fit that merges
// sets which fit together.
#pragma once

#include "board.h"
#include "colour_key.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace kit {

// The opaque colours a cell of pens of `pen_bits` can show of its bank:
// every pen but the transparent pen 0.
constexpr int opaque_colours(int pen_bits) {
    return (1 << pen_bits) - 1;
}

// The bank every pixel index of a cell lies in, or the first two banks that
// differ.
struct IndexBank {
    bool single;
    int bank;
    int other; // when not single: the bank of the first pixel outside `bank`
};

IndexBank bank_of_indices(std::span<const std::uint8_t> cell, int pen_bits);

// The distinct opaque colours of one cell, in increasing order.
using ColourSet = std::vector<ColourKey>;

// The banks of a packing, each of at most the opaque colours a bank holds
// (pen i + 1 holds colour i), and the bank of every cell.
struct BankPacking {
    std::vector<std::vector<ColourKey>> banks;
    std::vector<int> cell_banks;
};

enum class PackStatus {
    packed,
    cell_too_colourful, // cell `cell` has `colours` opaque colours, more than a bank holds
    too_many_banks,     // the cells need more than the banks allowed
};

struct PackOutcome {
    PackStatus status = PackStatus::packed;
    std::size_t cell = 0;
    std::size_t colours = 0;
};

// Packs the cells' colour sets into at most `most_banks` banks of
// `bank_colours` opaque colours each: the distinct
// sets, the largest first, each to the bank it adds the fewest colours to
// (of those it fits in; the fullest among equals), else to a new bank.
// Prints nothing.
PackOutcome pack_banks(std::span<const ColourSet> cells, int bank_colours, int most_banks,
                       BankPacking& packing);

// The fewest banks of `bank_colours` opaque colours any packing could use:
// the most colours one cell has, and the total distinct colours, each over
// bank_colours and rounded up; at least one bank when there is a cell.
int bank_lower_bound(std::span<const ColourSet> cells, int bank_colours);

// The pen of a colour of the bank, 1 onwards; the bank holds the colour.
int pen_of(std::span<const ColourKey> bank, ColourKey colour);

} // namespace kit
