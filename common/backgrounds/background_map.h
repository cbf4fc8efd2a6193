// A background's cells merged into unique tiles, and the layer entries that
// show the picture from them: the map file's bytes and the tiles' bytes in
// a ROM image.
#pragma once

#include "background_banks.h"
#include "background_input.h"
#include "background_settings.h"
#include "cell_kind.h"
#include "layer_entry.h"
#include "layer_map.h"
#include "orientation.h"
#include "tile_dedup.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace kit {

struct BackgroundMapping {
    TileSet tiles;
    std::vector<LayerEntry> entries; // as the map file holds them
    int cells = 0;                   // the picture's cells
    int reused = 0;                  // cells that reuse a tile kept for an earlier one
    int flipped = 0;                 // of those, the ones mirrored
};

// Where a kept tile is stored: its code, and the flips that turn the cell
// stored there into the tile.
struct TilePlace {
    std::uint16_t code = 0;
    Flips flips;
};

// Merges the cells into tiles as settings.dedup says and lays out the
// entries in the grid `layout`: the picture at its top left, the blank
// entry elsewhere and on empty map cells, turned by 180 degrees unless
// upright. Codes count from `first_code`, or, when `places` is given, kept
// tile t is shown by places[t] (one for each tile the same cells keep);
// banks count from settings.first_bank; the blank entry is settings.blank's
// code as it stands, else a clear tile kept once when anything needs it.
void map_background_cells(const BackgroundPicture& picture, const CellKind& kind,
                          const BackgroundColours& colours, const BackgroundSettings& settings,
                          MapGrid layout, int first_code, BackgroundMapping& mapping,
                          std::span<const TilePlace> places = {});

// One byte a cell of the picture's grid `cells`, row by row, laid out as
// map_background_cells lays out the entries: in the grid `layout`, the
// picture's cells at its top left and 0 elsewhere, turned by 180 degrees
// unless upright, so that byte e tells of the cell entry e shows.
std::vector<std::uint8_t> lay_out_cell_bytes(std::span<const std::uint8_t> bytes, MapGrid cells,
                                             MapGrid layout, Orientation orientation);

// Encodes the tiles into the ROM image from byte `start` on, the way up
// `orientation` says. The caller has checked the room.
void store_tiles(const TileSet& tiles, const CellKind& kind, Orientation orientation,
                 std::size_t start, std::span<std::uint8_t> rom);

// The same for the tiles of a mapping.
void store_background_tiles(const BackgroundMapping& mapping, const CellKind& kind,
                            Orientation orientation, std::size_t start,
                            std::span<std::uint8_t> rom);

} // namespace kit
