/*
 * Turns a map into a picture in stages: plan_map works out the grid and pixel size from the map's
 * length, draw_map writes each pixel as a place in palette RAM, and colour_map turns those places
 * into indices or full colours. Between them, map_use tells which banks are named, which decides
 * the kind of indices. No state is kept from call to call. The order matters, because draw_map
 * does not check its input: the plan must have succeeded and first_code_outside must have found
 * nothing before it runs.
 */
#include "map_picture.h"

#include "colour_key.h"
#include "colours.h"

#include <algorithm>

namespace viewark {

namespace {

using CellPixels = std::array<std::uint8_t, kit::largest_cell_pixels>;

// The colour's place among the distinct colours kept so far, or -1.
int place_of(std::span<const kit::Rgb> kept, kit::Rgb colour) {
    // A linear search will do, since the callers keep at most one image palette of colours.
    const auto found = std::find(kept.begin(), kept.end(), colour);
    return found == kept.end() ? -1 : static_cast<int>(found - kept.begin());
}

// The places in palette RAM that a pixel shows.
std::array<bool, kit::palette_ram_words> places_drawn(std::span<const std::uint16_t> drawn) {
    std::array<bool, kit::palette_ram_words> seen{};
    for (const std::uint16_t place : drawn) {
        // The place is not checked here, so every drawn value must lie below palette_ram_words.
        seen[place] = true;
    }
    return seen;
}

void put_palette_entry(kit::Image& image, std::size_t index, kit::Rgb colour) {
    image.palette[3 * index] = colour.red;
    image.palette[3 * index + 1] = colour.green;
    image.palette[3 * index + 2] = colour.blue;
}

// Index = the bank's rank among the banks used x 16 + pen.
void index_by_bank(std::span<const std::uint16_t> drawn, const PaletteRam& palette,
                   const MapUse& use, kit::Image& image) {
    // A bank's rank counts the used banks below it. With banks 2 and 5 in use their ranks are 0
    // and 1, so place 5 x 16 + 3 = 83 becomes index 1 x 16 + 3 = 19.
    std::array<std::size_t, most_banks> rank{};
    std::size_t ranks = 0;
    for (std::size_t bank = 0; bank < most_banks; ++bank) {
        if (use.banks[bank]) {
            rank[bank] = ranks;
            // All 16 colours of a used bank are copied, drawn or not, so that an index keeps its
            // pen in its low four bits.
            for (std::size_t pen = 0; pen < bank_colours; ++pen) {
                put_palette_entry(image, ranks * bank_colours + pen,
                                  palette.colours[bank * bank_colours + pen]);
            }
            ++ranks;
        }
    }
    image.colour_count = static_cast<int>(ranks * bank_colours);
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        const std::size_t bank = drawn[i] / bank_colours;
        // The result fits a byte because colour_map comes here only when the used banks fill at
        // most 256 indices; the highest is 15 x 16 + 15 = 255.
        image.pixels[i] =
            static_cast<std::uint8_t>(rank[bank] * bank_colours + drawn[i] % bank_colours);
    }
}

// Index = the colour's rank among the distinct colours, in the order of
// their first places in palette RAM; colours past the 256th (which the
// caller has ruled out) take index 0.
void index_by_colour(std::span<const std::uint16_t> drawn, const PaletteRam& palette,
                     kit::Image& image) {
    const std::array<bool, kit::palette_ram_words> seen = places_drawn(drawn);
    std::array<kit::Rgb, kit::palette_colours> kept{};
    std::size_t count = 0;
    std::array<std::uint8_t, kit::palette_ram_words> index_of{};
    // Walking palette RAM rather than the pixels makes the index order independent of where in the
    // picture a colour first appears.
    for (std::size_t place = 0; place < kit::palette_ram_words; ++place) {
        if (!seen[place]) {
            continue;
        }
        const kit::Rgb colour = palette.colours[place];
        // Only the filled front of the array is searched; the slots behind it hold a default
        // colour that could match a real one. Two places of the same colour thus share one index.
        int index = place_of(std::span(kept).first(count), colour);
        if (index < 0) {
            if (count == kept.size()) {
                continue;
            }
            kept[count] = colour;
            put_palette_entry(image, count, colour);
            index = static_cast<int>(count++);
        }
        index_of[place] = static_cast<std::uint8_t>(index);
    }
    image.colour_count = static_cast<int>(count);
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        image.pixels[i] = index_of[drawn[i]];
    }
}

// Counts colours and not places: equal colours in different banks become neighbours after the
// sort, and unique drops the repeats. Each drawn place gives one key, however many pixels show it.
std::size_t distinct_colours(std::span<const std::uint16_t> drawn, const PaletteRam& palette) {
    const std::array<bool, kit::palette_ram_words> seen = places_drawn(drawn);
    std::vector<kit::ColourKey> keys;
    for (std::size_t place = 0; place < kit::palette_ram_words; ++place) {
        if (seen[place]) {
            keys.push_back(kit::colour_key(palette.colours[place]));
        }
    }
    std::sort(keys.begin(), keys.end());
    return static_cast<std::size_t>(std::unique(keys.begin(), keys.end()) - keys.begin());
}

void fill_colours(std::span<const std::uint16_t> drawn, const PaletteRam& palette,
                  kit::Image& image) {
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        const kit::Rgb colour = palette.colours[drawn[i]];
        image.rgba[4 * i] = colour.red;
        image.rgba[4 * i + 1] = colour.green;
        image.rgba[4 * i + 2] = colour.blue;
        // Every pixel is opaque, pen 0 included.
        image.rgba[4 * i + 3] = 255;
    }
}

} // namespace

std::int64_t layer_cells(MapLayout layout) {
    const kit::MapGrid grid = kit::layout_grid(layout, {0, 0});
    // The columns are widened first, so that the product is computed in 64 bits.
    return std::int64_t{grid.columns} * grid.rows;
}

// The plan is written only on success; every refusal leaves the caller's plan as it was.
MapPlanOutcome plan_map(const MapKind& kind, std::size_t map_bytes, MapLayout layout,
                        std::int64_t columns, MapPlan& plan) {
    // An empty map needs its own test, as 0 bytes would pass the whole-entry test below.
    if (map_bytes == 0) {
        return MapPlanOutcome::no_entries;
    }
    if (map_bytes % entry_bytes(kind) != 0) {
        return MapPlanOutcome::part_entry;
    }
    const auto entries = static_cast<std::int64_t>(map_bytes / entry_bytes(kind));
    if (layout != MapLayout::picture) {
        if (entries != layer_cells(layout)) {
            return MapPlanOutcome::not_layer_size;
        }
        // A whole layer brings its own width, so the columns passed in are ignored.
        columns = kit::layout_grid(layout, {0, 0}).columns;
    } else if (columns < 1) {
        // This must come before the remainder below, which would otherwise divide by zero.
        return MapPlanOutcome::no_columns;
    } else if (entries % columns != 0) {
        return MapPlanOutcome::part_row;
    }
    const std::int64_t size = kind.cells->cell_size;
    // Dividing the limit, instead of multiplying the entries, keeps a huge map from overflowing
    // the comparison.
    if (static_cast<std::uint64_t>(entries) >
        kit::image_byte_limit / static_cast<std::uint64_t>(size * size)) {
        return MapPlanOutcome::too_large;
    }
    // For example, 2048 entries in 64 columns of 8-pixel cells make 32 rows and a picture of 512 x
    // 256 pixels.
    plan = {columns, entries / columns, columns * size, entries / columns * size};
    return MapPlanOutcome::planned;
}

std::size_t cell_codes(const MapKind& kind) {
    return kind.cells->space / kind.cells->cell_bytes;
}

std::optional<std::size_t> first_code_outside(const MapKind& kind,
                                              std::span<const MapEntry> entries) {
    const std::size_t codes = cell_codes(kind);
    const auto outside =
        std::find_if(entries.begin(), entries.end(),
                     [codes](const MapEntry& entry) { return entry.code >= codes; });
    if (outside == entries.end()) {
        return std::nullopt;
    }
    // This is a position among the entries, not a byte offset into the map.
    return static_cast<std::size_t>(outside - entries.begin());
}

MapUse map_use(std::span<const MapEntry> entries) {
    MapUse use;
    std::vector<bool> codes(65536);
    for (const MapEntry& entry : entries) {
        // The bank is counted at its first sight only: entries in banks 2, 2 and 5 give a
        // bank_count of 2 and a highest_bank of 5. With no entries highest_bank is 0 too, so only
        // bank_count tells that case from bank 0 in use.
        if (!use.banks[entry.bank]) {
            use.banks[entry.bank] = true;
            ++use.bank_count;
            use.highest_bank = std::max<int>(use.highest_bank, entry.bank);
        }
        if (!codes[entry.code]) {
            codes[entry.code] = true;
            ++use.code_count;
        }
    }
    return use;
}

PaletteRam grey_palette_ram(const MapKind& kind) {
    const kit::ImagePalette ramp = kit::grey_ramp(kind.cells->colour_bits);
    PaletteRam ram;
    ram.banks = kind.banks;
    // The ramp's entries past the kind's pens are black.
    for (std::size_t i = 0; i < kind.banks * bank_colours; ++i) {
        // The pen starts again at 0 in each bank, so every bank gets the same ramp.
        const std::size_t pen = i % bank_colours;
        ram.colours[i] = {ramp[3 * pen], ramp[3 * pen + 1], ramp[3 * pen + 2]};
    }
    return ram;
}

std::vector<std::uint16_t> draw_map(const MapKind& kind, const MapPlan& plan,
                                    std::span<const MapEntry> entries,
                                    std::span<const std::uint8_t> space,
                                    kit::Orientation orientation) {
    const auto width = static_cast<std::size_t>(plan.width);
    std::vector<std::uint16_t> drawn(width * static_cast<std::size_t>(plan.height));
    const kit::CellKind& cells = *kind.cells;
    const auto size = static_cast<std::size_t>(cells.cell_size);
    const auto columns = static_cast<std::size_t>(plan.columns);
    CellPixels buffer{};
    const std::span<std::uint8_t> cell = std::span(buffer).first(size * size);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const MapEntry& entry = entries[i];
        // The slice is taken unchecked, so a code at or past cell_codes would read outside the
        // space.
        kit::decode_cell(
            cells, orientation,
            space.subspan(std::size_t{entry.code} * cells.cell_bytes, cells.cell_bytes), cell);
        // A flipped map holds the picture's grid turned: the last cell first.
        const std::size_t at = kit::grid_place(i, entries.size(), orientation);
        // With 8 entries in 4 columns of 8-pixel cells, entry 0 of a flipped map goes to place 7:
        // column 3, row 1, so left is 24 and top is 8.
        const std::size_t left = at % columns * size;
        const std::size_t top = at / columns * size;
        const std::size_t bank_start = std::size_t{entry.bank} * bank_colours;
        for (std::size_t y = 0; y < size; ++y) {
            // The mirror acts on the decoded cell, after decode_cell has dealt with the
            // orientation. In an 8-pixel cell, output row 0 then takes cell row 7.
            const std::size_t row = entry.flips.y ? size - 1 - y : y;
            for (std::size_t x = 0; x < size; ++x) {
                const std::size_t column = entry.flips.x ? size - 1 - x : x;
                drawn[(top + y) * width + left + x] =
                    static_cast<std::uint16_t>(bank_start + cell[row * size + column]);
            }
        }
    }
    return drawn;
}

ColouredMap colour_map(const MapPlan& plan, std::span<const std::uint16_t> drawn,
                       const PaletteRam& palette, const MapUse& use, bool truecolour,
                       kit::Image& image) {
    const auto width = static_cast<std::int32_t>(plan.width);
    const auto height = static_cast<std::int32_t>(plan.height);
    // Counted even when the banks alone settle the matter, because every outcome returns the
    // number.
    const std::size_t colours = distinct_colours(drawn, palette);
    // 16 banks give exactly 256 indices and fit; 17 would need 272.
    const bool by_bank =
        static_cast<std::size_t>(use.bank_count) * bank_colours <= kit::palette_colours;
    if (by_bank || colours <= kit::palette_colours) {
        if (!kit::size_image(image, width, height)) {
            return {MapColours::unsized, colours};
        }
        if (by_bank) {
            index_by_bank(drawn, palette, use, image);
            return {MapColours::by_bank, colours};
        }
        index_by_colour(drawn, palette, image);
        return {MapColours::by_colour, colours};
    }
    // The image has not been touched at this point, and the count returned lets the caller say how
    // many colours were needed.
    if (!truecolour) {
        return {MapColours::too_many, colours};
    }
    // Sizing has to come before filling, since fill_colours writes by position and adds no room.
    if (!kit::size_colour_image(image, width, height)) {
        return {MapColours::unsized, colours};
    }
    fill_colours(drawn, palette, image);
    return {MapColours::truecolour, colours};
}

} // namespace viewark
