/*
 * Turns a picture into tiles, palette banks and the entries of a tile layer. assign_banks comes
 * first and gives each cell that is not empty its pens and bank, and the picture its palette;
 * map_cells then merges like tiles and lays out the entries, which store_tiles and map_bytes turn
 * into bytes. Cells are numbered row by row from the top left, and that number indexes
 * `picture.empty`, the banks and the blocks of pens alike. The picture and the kind must therefore
 * stay the same from one call to the next, and map_cells needs an assign_banks that succeeded.
 */
#include "background.h"

#include "cells.h"
#include "orientation.h"
#include "palette_file.h"

#include <algorithm>
#include <array>

namespace scenark {

namespace {

using kit::ColourKey;

std::size_t pixels_of(const kit::CellKind& kind) {
    return kit::cell_pixels(kind);
}

// Red is highest, so red 0x12, green 0x34, blue 0x56 give 0x123456. The top byte stays zero, which
// leaves room for a mark that is no colour.
kit::ColourKey key_of(kit::Rgb colour) {
    return static_cast<ColourKey>(colour.red) << 16 | static_cast<ColourKey>(colour.green) << 8 |
           colour.blue;
}

kit::Rgb colour_of(ColourKey key) {
    return {static_cast<std::uint8_t>(key >> 16 & 0xFFu),
            static_cast<std::uint8_t>(key >> 8 & 0xFFu), static_cast<std::uint8_t>(key & 0xFFu)};
}

// The high byte goes first: 0x1234 is stored as 0x12, 0x34.
void put_word(std::uint16_t word, std::vector<std::uint8_t>& bytes) {
    bytes.push_back(static_cast<std::uint8_t>(word >> 8));
    bytes.push_back(static_cast<std::uint8_t>(word & 0xFFu));
}

// Calls `action(c, x, y)` for every whole cell, in walk order.
template <typename Action> void for_each_cell(Grid grid, Action&& action) {
    // The number passed equals y * columns + x. Empty cells are visited too and the walk cannot be
    // cut short, so an action skips what it does not want.
    std::size_t c = 0;
    for (int y = 0; y < grid.rows; ++y) {
        for (int x = 0; x < grid.columns; ++x) {
            action(c++, x, y);
        }
    }
}

// A picture of indices: every pixel's bank is its index >> pen bits, its
// pen the bits below; the palette holds banks 0 to the highest used.
BankOutcome banks_by_index(const Picture& picture, const kit::CellKind& kind, Grid grid,
                           const Options& options, CellColours& colours) {
    const int side = kind.cell_size;
    const int pen_bits = kind.colour_bits;
    const std::size_t size = pixels_of(kind);
    std::array<std::uint8_t, kit::largest_cell_pixels> buffer{};
    const std::span<std::uint8_t> cell = std::span(buffer).first(size);
    // Stays -1 when every cell is empty, which gives 0 banks and an empty palette.
    int highest = -1;
    BankOutcome outcome;
    for_each_cell(grid, [&](std::size_t c, int x, int y) {
        // After a refusal the remaining cells are passed over, so the first faulty cell in walk
        // order is the one reported.
        if (outcome.status != BankStatus::assigned || picture.empty[c] != 0) {
            return;
        }
        kit::extract_cell(picture.image, x * side, y * side, side, side, cell);
        const kit::IndexBank bank = kit::bank_of_indices(cell, pen_bits);
        // A layer entry names one bank for its whole cell, so pixels from two banks cannot be
        // shown. The outcome carries the cell's column and row, not pixels, and both banks.
        if (!bank.single) {
            outcome = {BankStatus::mixed_banks, x, y, bank.bank, bank.other};
            return;
        }
        colours.banks[c] = bank.bank;
        highest = std::max(highest, bank.bank);
        // With 4 pen bits the mask is 15: index 0x37 is pen 7 of bank 3.
        const auto mask = static_cast<std::uint8_t>((1u << pen_bits) - 1);
        std::transform(
            cell.begin(), cell.end(), colours.pens.begin() + static_cast<std::ptrdiff_t>(c * size),
            [mask](std::uint8_t index) { return static_cast<std::uint8_t>(index & mask); });
    });
    if (outcome.status != BankStatus::assigned) {
        return outcome;
    }
    // Unused banks below the highest count as well, since bank numbers are kept as the indices
    // give them: if only bank 5 is used, the count is 6.
    colours.bank_count = highest + 1;
    if (colours.bank_count > options.most_banks) {
        return {BankStatus::too_many_banks, 0, 0, colours.bank_count, options.most_banks};
    }
    const int pens = 1 << pen_bits;
    // Colours are copied in index order, used or not, so each pen keeps its place: 6 banks of 16
    // pens make 96 words, 192 bytes.
    for (int index = 0; index < colours.bank_count * pens; ++index) {
        put_word(kit::palette_word(picture.image.palette, static_cast<std::size_t>(index),
                                   options.palette_format),
                 colours.palette);
    }
    return {};
}

// Colours, or --pack: each cell's opaque colours, reduced to what the
// palette format keeps, are packed into banks; a clear pixel is pen 0.
BankOutcome banks_by_packing(const Picture& picture, const kit::CellKind& kind, Grid grid,
                             const Options& options, CellColours& colours) {
    const int side = kind.cell_size;
    const std::size_t size = pixels_of(kind);
    // The size comes from `colours.banks`, which assign_banks has to set before this call.
    const std::size_t cells = colours.banks.size();
    std::vector<kit::ColourSet> sets(cells);
    // Each pixel's colour key, with clear pixels marked apart.
    constexpr ColourKey clear = 0xFF000000u;
    // Everything starts as clear, so empty cells and transparent pixels need no write. No key can
    // equal the mark, because a key's top byte is zero.
    std::vector<ColourKey> keys(cells * size, clear);
    for_each_cell(grid, [&](std::size_t c, int x, int y) {
        if (picture.empty[c] != 0) {
            return;
        }
        for (int py = 0; py < side; ++py) {
            for (int px = 0; px < side; ++px) {
                const kit::Rgba pixel =
                    kit::pixel_colour(picture.image, x * side + px, y * side + py);
                if (kit::is_transparent(pixel)) {
                    continue;
                }
                // Reducing before comparing lets two colours that the palette format cannot tell
                // apart share one key, and so one pen.
                const ColourKey key = key_of(kit::reduce_colour(
                    options.palette_format, {pixel.red, pixel.green, pixel.blue}));
                keys[c * size + static_cast<std::size_t>(py * side + px)] = key;
                sets[c].push_back(key);
            }
        }
        // Leaves each colour once, in ascending order, so that a cell is measured by its distinct
        // colours and not by its pixels.
        std::sort(sets[c].begin(), sets[c].end());
        sets[c].erase(std::unique(sets[c].begin(), sets[c].end()), sets[c].end());
    });
    const int capacity = kit::opaque_colours(kind.colour_bits);
    colours.packed = true;
    // Set before packing is tried, so that it is there even when packing fails.
    colours.lower_bound = kit::bank_lower_bound(sets, capacity);
    kit::BankPacking packing;
    const kit::PackOutcome packed = kit::pack_banks(sets, capacity, options.most_banks, packing);
    if (packed.status == kit::PackStatus::cell_too_colourful) {
        // Turns the cell's number back into column and row: cell 70 of a grid 32 wide is column 6,
        // row 2.
        const auto columns = static_cast<std::size_t>(grid.columns);
        return {BankStatus::too_colourful, static_cast<int>(packed.cell % columns),
                static_cast<int>(packed.cell / columns), static_cast<int>(packed.colours),
                capacity};
    }
    // The number told is at least one above the limit, even where the lower bound is less: with a
    // limit of 16 and a bound of 12 it is 17.
    if (packed.status == kit::PackStatus::too_many_banks) {
        return {BankStatus::too_many_banks, 0, 0,
                std::max(colours.lower_bound, options.most_banks + 1), options.most_banks};
    }
    colours.bank_count = static_cast<int>(packing.banks.size());
    for (std::size_t c = 0; c < cells; ++c) {
        colours.banks[c] = packing.cell_banks[c];
        // Pens are looked up in the cell's own bank, as the same colour may have another pen
        // elsewhere. They must agree with the palette written below, where colour p of a bank is
        // pen p + 1.
        const auto& bank = packing.banks[static_cast<std::size_t>(packing.cell_banks[c])];
        for (std::size_t p = 0; p < size; ++p) {
            const ColourKey key = keys[c * size + p];
            colours.pens[c * size + p] =
                key == clear ? std::uint8_t{0} : static_cast<std::uint8_t>(kit::pen_of(bank, key));
        }
    }
    const int pens = 1 << kind.colour_bits;
    std::vector<ColourKey> all;
    for (const auto& bank : packing.banks) {
        all.insert(all.end(), bank.begin(), bank.end());
        // Pen 0 is the clear pen, so its word is 0 and no opaque colour uses it. Each bank is
        // filled up to its full number of pens, which keeps the next one in place: 3 colours in a
        // 16-pen bank are followed by 12 zero words.
        put_word(0, colours.palette);
        for (int pen = 1; pen < pens; ++pen) {
            const auto p = static_cast<std::size_t>(pen - 1);
            put_word(p < bank.size()
                         ? kit::encode_colour(options.palette_format, colour_of(bank[p]))
                         : 0,
                     colours.palette);
        }
    }
    // A colour may sit in several banks; sorting them together counts it once.
    std::sort(all.begin(), all.end());
    colours.colours = static_cast<int>(std::unique(all.begin(), all.end()) - all.begin());
    return {};
}

} // namespace

// Part cells at the right and bottom are left out: 100 x 50 pixels in cells of 16 make a grid of 6
// by 3. A negative size counts as none.
Grid picture_grid(const kit::Image& image, const kit::CellKind& kind) {
    return {std::max(image.width / kind.cell_size, 0), std::max(image.height / kind.cell_size, 0)};
}

Grid layout_grid(Layout layout, Grid picture) {
    switch (layout) {
    case Layout::picture:
        break;
    case Layout::layer_64x64:
        return {64, 64};
    case Layout::layer_128x64:
        return {128, 64};
    }
    return picture;
}

// Pens, banks and palette are cleared first, so empty cells are left with pen 0 and bank 0.
// Indices are split as they stand unless packing was asked for; any other picture has to be
// packed. `picture.empty` needs a value for each whole cell.
BankOutcome assign_banks(const Picture& picture, const kit::CellKind& kind, const Options& options,
                         CellColours& colours) {
    const Grid grid = picture_grid(picture.image, kind);
    const auto cells = static_cast<std::size_t>(grid.columns) * static_cast<std::size_t>(grid.rows);
    colours.pens.assign(cells * pixels_of(kind), 0);
    colours.banks.assign(cells, 0);
    colours.palette.clear();
    if (picture.image.kind == kit::PixelKind::indices && !options.pack) {
        return banks_by_index(picture, kind, grid, options, colours);
    }
    return banks_by_packing(picture, kind, grid, options, colours);
}

void map_cells(const Picture& picture, const kit::CellKind& kind, const CellColours& colours,
               const Options& options, Grid layout, int first_code, Mapping& mapping) {
    const Grid grid = picture_grid(picture.image, kind);
    const std::size_t size = pixels_of(kind);
    mapping.tiles = {};
    mapping.tiles.side = kind.cell_size;
    mapping.cells = grid.columns * grid.rows;
    mapping.reused = 0;
    mapping.flipped = 0;
    // Adds the offsets to numbers that start from 0: tile 5 with first code 256 is code 261, and
    // bank 2 with first bank 16 is bank 18. The casts cut to 16 and 8 bits, so the caller must see
    // that the sums fit.
    const auto entry_of = [&](const kit::TileMatch& match, int bank) {
        return kit::LayerEntry{
            static_cast<std::uint16_t>(first_code + static_cast<int>(match.tile)),
            static_cast<std::uint8_t>(bank + options.first_bank), match.flips};
    };
    // Kept apart from the map until the blank entry is known. The blank tile is added after the
    // picture's own, so it does not shift their codes.
    std::vector<kit::LayerEntry> cells(static_cast<std::size_t>(mapping.cells));
    bool any_empty = false;
    for_each_cell(grid, [&](std::size_t c, int, int) {
        if (picture.empty[c] != 0) {
            any_empty = true;
            return;
        }
        const auto pens = std::span(colours.pens).subspan(c * size, size);
        const kit::TileMatch match = kit::add_cell(mapping.tiles, options.dedup, pens);
        mapping.reused += match.reused ? 1 : 0;
        // Counts a part of `reused`: the matches that needed a flip.
        mapping.flipped += match.reused && (match.flips.x || match.flips.y) ? 1 : 0;
        cells[c] = entry_of(match, colours.banks[c]);
    });
    // The blank entry: --blank's code, else a tile of pen 0 throughout,
    // kept once when anything needs it.
    kit::LayerEntry blank{
        options.blank.value_or(0), static_cast<std::uint8_t>(options.first_bank), {}};
    // A picture of 40 x 28 cells fills 1120 of the 4096 entries of a 64 x 64 layer, and the rest
    // need the blank.
    const bool padded = layout.columns * layout.rows > mapping.cells;
    if (!options.blank && (any_empty || padded)) {
        std::array<std::uint8_t, kit::largest_cell_pixels> clear{};
        // Searches for an equal tile even when merging is off, so that a pen 0 tile already stored
        // serves as the blank.
        const kit::Dedup find =
            options.dedup == kit::Dedup::none ? kit::Dedup::exact : options.dedup;
        const kit::TileMatch match =
            kit::add_cell(mapping.tiles, find, std::span(clear).first(size));
        // The flips are dropped because a tile of one pen looks the same either way round.
        blank = entry_of({match.tile, {}, false}, 0);
    }
    // The map starts all blank and the picture is laid over its top left corner. The layout must
    // be at least as wide and high as the picture: cell 3 of row 2 goes to entry 131 of a 64-wide
    // layer, and a cell too far right would land in the next row.
    mapping.entries.assign(
        static_cast<std::size_t>(layout.columns) * static_cast<std::size_t>(layout.rows), blank);
    for_each_cell(grid, [&](std::size_t c, int x, int y) {
        if (picture.empty[c] == 0) {
            mapping.entries[static_cast<std::size_t>(y) * static_cast<std::size_t>(layout.columns) +
                            static_cast<std::size_t>(x)] = cells[c];
        }
    });
    // The flip-screen turns the whole layer by 180 degrees: the last entry
    // shows at the top left.
    if (options.orientation == kit::Orientation::flipped) {
        // This moves entries only. The orientation for the pixels within a tile goes to
        // kit::encode_cell in store_tiles, so both functions must be given the same one.
        std::reverse(mapping.entries.begin(), mapping.entries.end());
    }
}

// Tile t goes to `start` + t * cell bytes, so `start` must be the byte of the first code that
// map_cells was given: code 256 of 32-byte tiles is byte 8192. The ROM must have room for all the
// tiles, as subspan does not check.
void store_tiles(const Mapping& mapping, const kit::CellKind& kind, kit::Orientation orientation,
                 std::size_t start, std::span<std::uint8_t> rom) {
    const std::size_t tiles = kit::tile_count(mapping.tiles);
    for (std::size_t t = 0; t < tiles; ++t) {
        kit::encode_cell(kind, orientation, kit::tile_pixels(mapping.tiles, t),
                         rom.subspan(start + t * kind.cell_bytes, kind.cell_bytes));
    }
}

std::vector<std::uint8_t> map_bytes(const Mapping& mapping, bool text) {
    const std::size_t entry_bytes = text ? kit::text_entry_bytes : kit::layer_entry_bytes;
    std::vector<std::uint8_t> bytes(mapping.entries.size() * entry_bytes);
    for (std::size_t e = 0; e < mapping.entries.size(); ++e) {
        const kit::LayerEntry& entry = mapping.entries[e];
        const auto at = std::span(bytes).subspan(e * entry_bytes);
        if (text) {
            // A text entry takes the low byte of the code: 261 would be stored as 5, so codes for
            // a text map must not pass 255.
            kit::write_text_entry({static_cast<std::uint8_t>(entry.code), entry.bank, entry.flips},
                                  at.first<kit::text_entry_bytes>());
        } else {
            kit::write_layer_entry(entry, at.first<kit::layer_entry_bytes>());
        }
    }
    return bytes;
}

} // namespace scenark
