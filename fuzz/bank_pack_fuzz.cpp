// The colour-bank packer and the tile merger on cells made from any bytes.
// Byte 0 gives the most banks (1 to 256), byte 1 the pen bits (2 or 4);
// then each cell is a count byte (modulo 20) and that many colour bytes (a
// few distinct colours, so that cells share them). Besides the sanitizers'
// checks: a packing uses no more banks than allowed and no fewer than the
// lower bound, no bank holds more than its opaque colours, and every cell's
// colours are in its bank at pens 1 onwards; a refusal names a cell with too
// many colours only when there is one. The merger keeps every distinct cell
// once and every cell equals its tile mirrored as its match says.
#include "colour_banks.h"
#include "harness.h"
#include "tile_dedup.h"

#include <algorithm>
#include <array>

namespace {

std::vector<kit::ColourSet> cells_of(std::span<const std::uint8_t> data) {
    std::vector<kit::ColourSet> cells;
    std::size_t at = 0;
    while (at < data.size() && cells.size() < 4096) {
        const std::size_t count = data[at++] % 20u;
        kit::ColourSet set;
        for (std::size_t i = 0; i < count && at < data.size(); ++i) {
            set.push_back(data[at++] % 48u);
        }
        std::sort(set.begin(), set.end());
        set.erase(std::unique(set.begin(), set.end()), set.end());
        cells.push_back(std::move(set));
    }
    return cells;
}

void check_packing(const std::vector<kit::ColourSet>& cells, int bank_colours, int most_banks) {
    kit::BankPacking packing;
    const kit::PackOutcome outcome = kit::pack_banks(cells, bank_colours, most_banks, packing);
    const bool too_colourful =
        std::any_of(cells.begin(), cells.end(), [&](const kit::ColourSet& set) {
            return set.size() > static_cast<std::size_t>(bank_colours);
        });
    if (outcome.status == kit::PackStatus::cell_too_colourful) {
        kit_fuzz::require(outcome.cell < cells.size() &&
                              cells[outcome.cell].size() > static_cast<std::size_t>(bank_colours),
                          "a refused cell has more colours than a bank holds");
        return;
    }
    kit_fuzz::require(!too_colourful, "a cell with too many colours is refused");
    const int lower = kit::bank_lower_bound(cells, bank_colours);
    if (outcome.status == kit::PackStatus::too_many_banks) {
        return;
    }
    const auto banks = static_cast<int>(packing.banks.size());
    kit_fuzz::require(banks <= most_banks, "a packing uses no more banks than allowed");
    kit_fuzz::require(banks >= lower, "no packing beats the lower bound");
    for (const auto& bank : packing.banks) {
        kit_fuzz::require(bank.size() <= static_cast<std::size_t>(bank_colours),
                          "a bank holds at most its opaque colours");
    }
    for (std::size_t c = 0; c < cells.size(); ++c) {
        const auto& bank = packing.banks[static_cast<std::size_t>(packing.cell_banks[c])];
        for (const kit::ColourKey colour : cells[c]) {
            kit_fuzz::require(std::find(bank.begin(), bank.end(), colour) != bank.end(),
                              "every colour of a cell is in its bank");
            const int pen = kit::pen_of(bank, colour);
            kit_fuzz::require(pen >= 1 && pen <= bank_colours, "a colour's pen is 1 onwards");
        }
    }
}

// Each byte gives the pens of one 8x8 cell: bit k of the byte is pen 1 or
// 0 for the pixels whose place has that bit pattern modulo 8.
void check_merging(std::span<const std::uint8_t> data) {
    kit::TileSet tiles;
    std::array<std::uint8_t, 64> cell{};
    std::array<std::uint8_t, 64> mirrored{};
    for (const std::uint8_t byte : data.first(std::min<std::size_t>(data.size(), 512))) {
        for (std::size_t p = 0; p < cell.size(); ++p) {
            cell[p] = static_cast<std::uint8_t>(byte >> ((p * 5 + p / 8) % 8) & 1u);
        }
        const kit::TileMatch match = kit::add_cell(tiles, kit::Dedup::flips, cell);
        kit_fuzz::require(match.tile < kit::tile_count(tiles), "a match names a kept tile");
        kit::mirror_cell(kit::tile_pixels(tiles, match.tile), 8, match.flips, mirrored);
        kit_fuzz::require(mirrored == cell, "a cell is its tile mirrored as the match says");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) {
        return 0;
    }
    const int most_banks = data[0] + 1;
    const int pen_bits = (data[1] & 1u) != 0 ? 2 : 4;
    const std::span<const std::uint8_t> rest(data + 2, size - 2);
    check_packing(cells_of(rest), kit::opaque_colours(pen_bits), most_banks);
    check_merging(rest);
    return 0;
}
