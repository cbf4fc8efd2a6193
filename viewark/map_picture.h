// The picture of a layer map: each entry's tile (or font character) drawn
// at its cell, mirrored as the entry says and coloured from the entry's bank
// of palette RAM.
//
// A background-layer map names tiles of the tile ROM; a text-layer map names
// characters of a font file, its colour choosing the bank. Palette RAM is
// read in banks of 16 colour words (32 bytes) for both layers: a tile's pens
// reach all 16 colours of its bank, a character's 2-bit pens the first 4.
// Pen 0 is drawn as the bank's colour 0.
//
// Which way up: upright maps hold the picture's cells in reading order and
// their cells upright. Flipped maps, the kit's default, hold cells as the
// converters store them, and their entries hold the picture's grid turned by
// 180 degrees, the last cell first, as a flipped screen turns the layer back.
// A mirror commutes with that turn, so flip bits mean the same either way.
#pragma once

#include "cell_kind.h"
#include "image.h"
#include "layer_entry.h"
#include "layer_map.h"
#include "orientation.h"
#include "palette_format.h"
#include "palette_ram.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace viewark {

// The banks an entry can name, and the colours of a bank, for every layer.
inline constexpr auto most_banks = static_cast<std::size_t>(kit::palette_banks);
inline constexpr auto bank_colours = static_cast<std::size_t>(kit::palette_bank_colours);

// What a map's entries are and what they draw.
struct MapKind {
    const kit::CellKind* cells; // the tiles, or the font's characters
    kit::EntryKind entries;     // a tile layer's, or the text layer's
    const char* bank_noun;      // "bank", for the tile and the text layers alike
    std::size_t banks;          // the banks an entry can name
};

inline constexpr MapKind background_map = {&kit::tile_kind, kit::EntryKind::background, "bank",
                                           most_banks};
inline constexpr MapKind text_map = {&kit::character_kind, kit::EntryKind::text, "bank",
                                     kit::text_layer_banks};

// The bytes of one of the kind's entries: 4, or 2 for the text layer.
constexpr std::size_t entry_bytes(const MapKind& kind) {
    return kit::map_entry_bytes(kind.entries);
}

// The layouts of the map file, as the kit names them.
using kit::MapLayout;

// The cells of a whole layer; 0 for the picture layout.
std::int64_t layer_cells(MapLayout layout);

// One entry: the cell it draws (on the text layer, the character), the bank
// of its colours (the text layer's colour), its mirror.
using MapEntry = kit::LayerEntry;

// The grid of cells and the picture's size in pixels, kept in 64 bits so
// that the checks of a picture far too large cannot overflow.
struct MapPlan {
    std::int64_t columns = 0;
    std::int64_t rows = 0;
    std::int64_t width = 0;
    std::int64_t height = 0;
};

enum class MapPlanOutcome {
    planned,
    no_entries,     // the map is empty
    part_entry,     // its length is not a whole number of entries
    no_columns,     // fewer than one column
    part_row,       // the entries do not fill whole rows of `columns`
    not_layer_size, // a whole layer's map of another length
    too_large,      // more pixels than an image holds
};

// Plans the picture of a map of `map_bytes` bytes; `columns` counts only for
// the picture layout.
MapPlanOutcome plan_map(const MapKind& kind, std::size_t map_bytes, MapLayout layout,
                        std::int64_t columns, MapPlan& plan);

// The cells the kind's space holds: the codes an entry may name.
std::size_t cell_codes(const MapKind& kind);

// The first entry that names a code past the end of the space, or none.
std::optional<std::size_t> first_code_outside(const MapKind& kind,
                                              std::span<const MapEntry> entries);

// The banks the entries name, and the distinct codes they draw.
struct MapUse {
    std::array<bool, most_banks> banks{};
    int bank_count = 0;
    int highest_bank = 0;
    int code_count = 0;
};

MapUse map_use(std::span<const MapEntry> entries);

using kit::PaletteRam;

// Every bank the grey ramp of the kind's pens, black to white; the colours
// past a character's 4 pens black.
PaletteRam grey_palette_ram(const MapKind& kind);

// Draws the map: every pixel as its colour's place in palette RAM, bank x
// 16 + pen, line after line. `space` is the tile ROM or the font; the plan
// comes from plan_map for these entries and first_code_outside found none.
std::vector<std::uint16_t> draw_map(const MapKind& kind, const MapPlan& plan,
                                    std::span<const MapEntry> entries,
                                    std::span<const std::uint8_t> space,
                                    kit::Orientation orientation);

// How the picture's pixels hold their colours.
enum class MapColours {
    by_bank,    // an index a pixel: the bank's rank among those used x 16 + pen
    by_colour,  // an index a pixel: the colour's rank among those used
    truecolour, // red, green and blue a pixel
    too_many,   // more than 256 colours, and no truecolour wanted
    unsized,    // the image could not be sized
};

struct ColouredMap {
    MapColours colours = MapColours::too_many;
    std::size_t colour_count = 0; // the distinct colours drawn
};

// Makes the image of the drawn map. Indices when they can hold it: by bank
// when the banks used fill at most 256 indices (16 banks of 16), so that an
// index keeps its pen and its bank's rank (a converter reading the picture
// finds index >> 4 as the bank, counted from the lowest used; a text bank
// keeps all 16 of its colours, its characters drawing the first 4), else by
// colour when at most 256 distinct colours are drawn, in the order of their
// places in palette RAM. Else truecolour, when `truecolour` allows it.
ColouredMap colour_map(const MapPlan& plan, std::span<const std::uint16_t> drawn,
                       const PaletteRam& palette, const MapUse& use, bool truecolour,
                       kit::Image& image);

} // namespace viewark
