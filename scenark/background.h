// The conversion itself: a picture's cells given their colour banks and
// pens, merged into unique tiles, and the layer entries that show the
// picture from them.
#pragma once

#include "cell_kind.h"
#include "colour_banks.h"
#include "input.h"
#include "layer_entry.h"
#include "options.h"
#include "tile_dedup.h"

#include <cstdint>
#include <span>
#include <vector>

namespace scenark {

// Every whole cell's pens (cell_pixels bytes each, row by row) and bank, and
// the palette RAM image of the banks, 2^pen_bits words a bank.
struct CellColours {
    std::vector<std::uint8_t> pens;
    std::vector<int> banks;
    std::vector<std::uint8_t> palette;
    int bank_count = 0;
    bool packed = false;
    int lower_bound = 0; // of a packing: the fewest banks any packing could use
    int colours = 0;     // of a packing: the distinct opaque colours
};

enum class BankStatus {
    assigned,
    mixed_banks,    // cell (x, y) has indices of banks `first` and `second`
    too_colourful,  // cell (x, y) has `first` colours; a bank holds `second`
    too_many_banks, // the picture needs `first` banks (at least); `second` are allowed
};

struct BankOutcome {
    BankStatus status = BankStatus::assigned;
    int x = 0;
    int y = 0;
    int first = 0;
    int second = 0;
};

// The pens of a cell of the kind (its colour_bits), and its bank: by index
// for a picture of indices, else (or with --pack) by packing the cells'
// colours. Empty cells of a map take bank 0 and pen 0 throughout.
BankOutcome assign_banks(const Picture& picture, const kit::CellKind& kind, const Options& options,
                         CellColours& colours);

// The columns and rows of the entries the map file holds.
struct Grid {
    int columns;
    int rows;
};

// The picture's cells, in columns and rows.
Grid picture_grid(const kit::Image& image, const kit::CellKind& kind);

// The layout's grid: the picture's, or a whole layer.
Grid layout_grid(Layout layout, Grid picture);

struct Mapping {
    kit::TileSet tiles;
    std::vector<kit::LayerEntry> entries; // as the map file holds them
    int cells = 0;                        // the picture's cells
    int reused = 0;                       // cells that reuse a tile kept for an earlier one
    int flipped = 0;                      // of those, the ones mirrored
};

// Merges the cells into tiles as options.dedup says and lays out the
// entries: the picture at the top left of the layout's grid, the blank
// entry elsewhere and on empty map cells, turned by 180 degrees unless
// upright. Codes count from `first_code`; banks from options.first_bank.
void map_cells(const Picture& picture, const kit::CellKind& kind, const CellColours& colours,
               const Options& options, Grid layout, int first_code, Mapping& mapping);

// Encodes the tiles into the ROM image from byte `start` on, the way up the
// options say. The caller has checked the room.
void store_tiles(const Mapping& mapping, const kit::CellKind& kind, kit::Orientation orientation,
                 std::size_t start, std::span<std::uint8_t> rom);

// The map file's bytes: four a background entry, two a text entry.
std::vector<std::uint8_t> map_bytes(const Mapping& mapping, bool text);

} // namespace scenark
