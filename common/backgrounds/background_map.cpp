/*
 * Turns a picture's cells, with their pens and banks, into a set of tiles and a layer of entries
 * that point at them, and writes such tiles into ROM bytes. Tiles are collected first, in grid
 * order, then a blank tile if one is needed, and the layer is filled last. The layer may be larger
 * than the picture: cells go to its top left as shown, and the remainder takes the blank entry.
 * The orientation given when entries are placed should match the one used to store the tiles, or
 * the layer and its tiles are turned differently.
 */
#include "background_map.h"

#include "cells.h"

#include <array>

namespace kit {

void map_background_cells(const BackgroundPicture& picture, const CellKind& kind,
                          const BackgroundColours& colours, const BackgroundSettings& settings,
                          MapGrid layout, int first_code, BackgroundMapping& mapping,
                          std::span<const TilePlace> places) {
    const MapGrid grid = picture_grid(picture.image.width, picture.image.height, kind.cell_size);
    const std::size_t size = cell_pixels(kind);
    mapping.tiles = {};
    mapping.tiles.side = kind.cell_size;
    mapping.cells = grid.columns * grid.rows;
    mapping.reused = 0;
    mapping.flipped = 0;
    // A tile listed in `places` already has a code, and may lie there flipped. The two flips then
    // combine by inequality: a cell that needs an x flip of a tile itself stored x-flipped needs
    // none. Other tiles are numbered from first_code, so tile 5 with first_code 256 has code 261,
    // which must fit in 16 bits.
    const auto entry_of = [&](const TileMatch& match, int bank) {
        const auto tile_bank = static_cast<std::uint8_t>(bank + settings.first_bank);
        if (match.tile < places.size()) {
            const TilePlace& place = places[match.tile];
            return LayerEntry{place.code,
                              tile_bank,
                              {match.flips.x != place.flips.x, match.flips.y != place.flips.y}};
        }
        return LayerEntry{static_cast<std::uint16_t>(first_code + static_cast<int>(match.tile)),
                          tile_bank, match.flips};
    };
    // Entries wait here in picture order, since the layer cannot be filled until the blank entry
    // is known.
    std::vector<LayerEntry> cells(static_cast<std::size_t>(mapping.cells));
    bool any_empty = false;
    for_each_grid_cell(grid, [&](std::size_t c, int, int) {
        if (picture.empty[c] != 0) {
            any_empty = true;
            return;
        }
        const auto pens = std::span(colours.pens).subspan(c * size, size);
        const TileMatch match = add_cell(mapping.tiles, settings.dedup, pens);
        mapping.reused += match.reused ? 1 : 0;
        mapping.flipped += match.reused && (match.flips.x || match.flips.y) ? 1 : 0;
        cells[c] = entry_of(match, colours.banks[c]);
    });
    // The blank entry: --blank's code, else a tile of pen 0 throughout,
    // kept once when anything needs it.
    LayerEntry blank{
        settings.blank.value_or(0), static_cast<std::uint8_t>(settings.first_bank), {}};
    // A 40x28 picture in a 64x32 layer fills 1,120 of 2,048 entries, so the others need a blank.
    const bool padded = layout.columns * layout.rows > mapping.cells;
    if (!settings.blank && (any_empty || padded)) {
        std::array<std::uint8_t, largest_cell_pixels> clear{};
        // Even with dedup off the blank asks for an exact match, so that a clear tile can be
        // shared. Coming after the picture's cells, it leaves their tile numbers as they were.
        const Dedup find = settings.dedup == Dedup::none ? Dedup::exact : settings.dedup;
        const TileMatch match = add_cell(mapping.tiles, find, std::span(clear).first(size));
        // The match's flips are dropped because a tile of one pen looks the same either way round.
        blank = entry_of({match.tile, {}, false}, 0);
    }
    mapping.entries.assign(
        static_cast<std::size_t>(layout.columns) * static_cast<std::size_t>(layout.rows), blank);
    // The flip-screen turns the whole layer by 180 degrees: the last entry
    // shows at the top left.
    const std::size_t count = mapping.entries.size();
    for_each_grid_cell(grid, [&](std::size_t c, int x, int y) {
        if (picture.empty[c] == 0) {
            // The row step is the layer's width, not the picture's: cell (3, 2) in a layer 64 wide
            // is place 131. In a 64x32 layer turned by 180 degrees that becomes entry 2047 - 131 =
            // 1916.
            const std::size_t place =
                static_cast<std::size_t>(y) * static_cast<std::size_t>(layout.columns) +
                static_cast<std::size_t>(x);
            mapping.entries[grid_place(place, count, settings.orientation)] = cells[c];
        }
    });
}

// Places one byte a cell by the same arithmetic as the map's entries, so the two line up when
// given the same grids and orientation. Places that no cell covers stay 0, and cells beyond the
// end of `bytes` are skipped.
std::vector<std::uint8_t> lay_out_cell_bytes(std::span<const std::uint8_t> bytes, MapGrid cells,
                                             MapGrid layout, Orientation orientation) {
    std::vector<std::uint8_t> laid(
        static_cast<std::size_t>(layout.columns) * static_cast<std::size_t>(layout.rows), 0);
    const std::size_t count = laid.size();
    for_each_grid_cell(cells, [&](std::size_t c, int x, int y) {
        const std::size_t place =
            static_cast<std::size_t>(y) * static_cast<std::size_t>(layout.columns) +
            static_cast<std::size_t>(x);
        if (c < bytes.size() && place < count) {
            laid[grid_place(place, count, orientation)] = bytes[c];
        }
    });
    return laid;
}

// Tile t starts at start + t * cell_bytes: with 128-byte cells and start 4096, tile 3 begins at
// 4480. The caller must make sure that `rom` reaches past the last tile, because subspan does not
// check its range.
void store_tiles(const TileSet& tiles, const CellKind& kind, Orientation orientation,
                 std::size_t start, std::span<std::uint8_t> rom) {
    const std::size_t count = tile_count(tiles);
    for (std::size_t t = 0; t < count; ++t) {
        encode_cell(kind, orientation, tile_pixels(tiles, t),
                    rom.subspan(start + t * kind.cell_bytes, kind.cell_bytes));
    }
}

// Stores the blank tile too when the mapping added one. Entries numbered from first_code show the
// right tiles if `start` is the byte where that code's tile lies.
void store_background_tiles(const BackgroundMapping& mapping, const CellKind& kind,
                            Orientation orientation, std::size_t start,
                            std::span<std::uint8_t> rom) {
    store_tiles(mapping.tiles, kind, orientation, start, rom);
}

} // namespace kit
