/*
 * Gives each cell of a background picture a colour bank and pens, and builds the palette RAM image
 * that goes with them. The entry point sizes and zeroes the result, then takes one of two paths: a
 * picture of indices keeps the banks its indices already name, while a picture of colours, or any
 * picture with packing asked for, has its cells' colours gathered into sets and packed. Both paths
 * go through the cells in the same grid order and skip empty ones when collecting pixels. Refusals
 * come back as a status with a cell position or counts, and the result may then be partly filled.
 */
#include "background_banks.h"

#include "cells.h"
#include "colour_banks.h"
#include "palette_file.h"
#include "palette_format.h"
#include "palette_ram.h"

#include <algorithm>
#include <array>

namespace kit {

namespace {

// The pen bits a bank holds: 4 for every layer.
constexpr int bank_pen_bits = 4;

// A picture of indices: every pixel's bank is its index >> 4, its pen the
// bits below, a pen the cell's kind can show; the palette holds banks 0 to
// the highest used, and of each the colours of the pens the kind has, the
// rest zero.
BackgroundBankOutcome banks_by_index(const BackgroundPicture& picture, const CellKind& kind,
                                     MapGrid grid, const BackgroundSettings& settings,
                                     BackgroundColours& colours) {
    // One stack buffer, big enough for the largest kind, serves all cells; the span narrows it to
    // this kind's pixels.
    const int side = kind.cell_size;
    const std::size_t size = cell_pixels(kind);
    const int pens = 1 << kind.colour_bits;
    std::array<std::uint8_t, largest_cell_pixels> buffer{};
    const std::span<std::uint8_t> cell = std::span(buffer).first(size);
    // Starts at -1 so that a map of empty cells ends with a bank count of 0 and an empty palette.
    int highest = -1;
    BackgroundBankOutcome outcome;
    for_each_grid_cell(grid, [&](std::size_t c, int x, int y) {
        // A return leaves just this call, not the walk over the grid, so the status is tested
        // again for each cell. The first refused cell is therefore the one reported.
        if (outcome.status != BackgroundBankStatus::assigned || picture.empty[c] != 0) {
            return;
        }
        extract_cell(picture.image, x * side, y * side, side, side, cell);
        const IndexBank bank = bank_of_indices(cell, bank_pen_bits);
        if (!bank.single) {
            outcome = {BackgroundBankStatus::mixed_banks, x, y, bank.bank, bank.other};
            return;
        }
        // With 2 colour bits pens is 4, so index 37 (bank 2, pen 5) is refused. With 4 bits pens
        // is 16, and no masked index can reach it.
        const auto past = std::find_if(cell.begin(), cell.end(), [&](std::uint8_t index) {
            return (index & (palette_bank_colours - 1)) >= pens;
        });
        if (past != cell.end()) {
            outcome = {BackgroundBankStatus::pen_past_text, x, y,
                       *past & (palette_bank_colours - 1), bank.bank};
            return;
        }
        // Reached after both checks, so one bank number stands for the whole cell and the pens can
        // drop it: index 35 becomes pen 3 of bank 2.
        colours.banks[c] = bank.bank;
        highest = std::max(highest, bank.bank);
        std::transform(cell.begin(), cell.end(),
                       colours.pens.begin() + static_cast<std::ptrdiff_t>(c * size),
                       [](std::uint8_t index) {
                           return static_cast<std::uint8_t>(index & (palette_bank_colours - 1));
                       });
    });
    if (outcome.status != BackgroundBankStatus::assigned) {
        return outcome;
    }
    // Banks below the highest count even if no cell uses them, since the bank numbers come from
    // the picture: cells in banks 0 and 5 alone need 6 banks.
    colours.bank_count = highest + 1;
    if (colours.bank_count > settings.most_banks) {
        return {BackgroundBankStatus::too_many_banks, 0, 0, colours.bank_count,
                settings.most_banks};
    }
    colours.palette.assign(palette_bank_offset(static_cast<std::size_t>(colours.bank_count)), 0);
    for (int bank = 0; bank < colours.bank_count; ++bank) {
        for (int pen = 0; pen < pens; ++pen) {
            // Places step by 16 colours a bank even when the kind shows 4 pens, so bank 2, pen 3
            // is colour 35 both in the picture's palette and in palette RAM.
            const std::size_t place =
                static_cast<std::size_t>(bank) * static_cast<std::size_t>(palette_bank_colours) +
                static_cast<std::size_t>(pen);
            put_palette_ram_colour(colours.palette, place, settings.palette_format,
                                   palette_colour(picture.image.palette, place));
        }
    }
    return {};
}

// Colours, or --pack: each cell's opaque colours, reduced to what the
// palette format keeps, are packed into banks; a clear pixel is pen 0.
BackgroundBankOutcome banks_by_packing(const BackgroundPicture& picture, const CellKind& kind,
                                       MapGrid grid, const BackgroundSettings& settings,
                                       BackgroundColours& colours) {
    const int side = kind.cell_size;
    const std::size_t size = cell_pixels(kind);
    // The cell count is read from the size of banks, so the caller must have sized that vector
    // already.
    const std::size_t cells = colours.banks.size();
    std::vector<ColourSet> sets(cells);
    // Each pixel's colour key, with clear pixels marked apart.
    constexpr ColourKey clear = 0xFF000000u;
    // Filling with the mark first means that empty cells and transparent pixels need no write
    // below.
    std::vector<ColourKey> keys(cells * size, clear);
    for_each_grid_cell(grid, [&](std::size_t c, int x, int y) {
        if (picture.empty[c] != 0) {
            return;
        }
        for (int py = 0; py < side; ++py) {
            for (int px = 0; px < side; ++px) {
                const Rgba pixel = pixel_colour(picture.image, x * side + px, y * side + py);
                if (is_transparent(pixel)) {
                    continue;
                }
                // Colours are reduced before they are compared, so two that become the same in the
                // palette format share a pen instead of taking two.
                const ColourKey key = colour_key(
                    reduce_colour(settings.palette_format, {pixel.red, pixel.green, pixel.blue}));
                keys[c * size + static_cast<std::size_t>(py * side + px)] = key;
                sets[c].push_back(key);
            }
        }
        // std::unique drops neighbouring equals, so the keys must be sorted first.
        std::sort(sets[c].begin(), sets[c].end());
        sets[c].erase(std::unique(sets[c].begin(), sets[c].end()), sets[c].end());
    });
    const int capacity = opaque_colours(kind.colour_bits);
    colours.packed = true;
    // Worked out before packing, because the refusal for too many banks below also uses it.
    colours.lower_bound = bank_lower_bound(sets, capacity);
    BankPacking packing;
    const PackOutcome packed = pack_banks(sets, capacity, settings.most_banks, packing);
    if (packed.status == PackStatus::cell_too_colourful) {
        // Turns the cell number back into column and row: with 20 columns, cell 45 is column 5,
        // row 2.
        const auto columns = static_cast<std::size_t>(grid.columns);
        return {BackgroundBankStatus::too_colourful, static_cast<int>(packed.cell % columns),
                static_cast<int>(packed.cell / columns), static_cast<int>(packed.colours),
                capacity};
    }
    if (packed.status == PackStatus::too_many_banks) {
        // The packing stopped without a final count, so the number reported is at least one above
        // the limit: with 8 allowed, a lower bound of 7 reports 9 and a lower bound of 12 reports
        // 12.
        return {BackgroundBankStatus::too_many_banks, 0, 0,
                std::max(colours.lower_bound, settings.most_banks + 1), settings.most_banks};
    }
    colours.bank_count = static_cast<int>(packing.banks.size());
    for (std::size_t c = 0; c < cells; ++c) {
        colours.banks[c] = packing.cell_banks[c];
        const auto& bank = packing.banks[static_cast<std::size_t>(packing.cell_banks[c])];
        for (std::size_t p = 0; p < size; ++p) {
            const ColourKey key = keys[c * size + p];
            colours.pens[c * size + p] =
                key == clear ? std::uint8_t{0} : static_cast<std::uint8_t>(pen_of(bank, key));
        }
    }
    // Pen 0 of each bank is the clear pen, then the bank's colours; the
    // pens a bank does not fill (4 to 15 of a character's) are zero.
    std::vector<ColourKey> all;
    colours.palette.assign(palette_bank_offset(packing.banks.size()), 0);
    for (std::size_t b = 0; b < packing.banks.size(); ++b) {
        const auto& bank = packing.banks[b];
        all.insert(all.end(), bank.begin(), bank.end());
        for (std::size_t p = 0; p < bank.size(); ++p) {
            // The + 1 leaves pen 0 clear, so the first colour of bank 2 goes to place 33. The pens
            // taken from pen_of above must follow this same numbering.
            put_palette_ram_colour(colours.palette, b * palette_bank_colours + p + 1,
                                   settings.palette_format, colour_of_key(bank[p]));
        }
    }
    // A colour held by several banks counts once. The leftovers after std::unique are not erased,
    // as the count is all that is needed.
    std::sort(all.begin(), all.end());
    colours.colours = static_cast<int>(std::unique(all.begin(), all.end()) - all.begin());
    return {};
}

} // namespace

BackgroundBankOutcome assign_background_banks(const BackgroundPicture& picture,
                                              const CellKind& kind,
                                              const BackgroundSettings& settings,
                                              BackgroundColours& colours) {
    const MapGrid grid = picture_grid(picture.image.width, picture.image.height, kind.cell_size);
    const auto cells = static_cast<std::size_t>(grid.columns) * static_cast<std::size_t>(grid.rows);
    // Drops what an earlier call left, then sizes pens and banks for this grid. The zeros matter
    // to the path by index, which skips empty cells and so leaves them at bank 0, pen 0.
    colours = {};
    colours.pens.assign(cells * cell_pixels(kind), 0);
    colours.banks.assign(cells, 0);
    // Packing works from pixel colours, so it also takes a picture of indices when settings.pack
    // asks for it.
    if (picture.image.kind == PixelKind::indices && !settings.pack) {
        return banks_by_index(picture, kind, grid, settings, colours);
    }
    return banks_by_packing(picture, kind, grid, settings, colours);
}

} // namespace kit
