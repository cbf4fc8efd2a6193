// The board's layer maps: a grid of layer entries, row after row, each
// entry as layer_entry.h writes it (two words on a tile layer, one on the
// text layer).
//
// The layouts a map file holds: the picture's own cells, or a whole tile
// layer of 64 x 64 entries (128 x 64 in double width). The text layer is 64
// x 64 entries, 128 x 32 in double width.
//
// The grid order under each way up: an upright map holds the picture's
// cells in reading order. A flipped map, the kit's default, holds the grid
// turned by 180 degrees, the last cell first, as the flip-screen turns the
// layer back; entry e then shows cell count - 1 - e. A mirror commutes with
// that turn, so flip bits mean the same either way.
#pragma once

#include "layer_entry.h"
#include "orientation.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace kit {

// Where the entries go in the map file: the picture's cells alone, or a
// whole layer of 64 or 128 columns by 64 rows.
enum class MapLayout { picture, layer_64x64, layer_128x64 };

// The columns and rows of cells or entries.
struct MapGrid {
    int columns;
    int rows;

    friend bool operator==(const MapGrid&, const MapGrid&) = default;
};

// A layout, its name and its grid (none of its own for the picture's).
struct MapLayoutInfo {
    MapLayout layout;
    const char* name;
    MapGrid grid;
};

// Every layout, in the order the kit lists them.
inline constexpr std::array<MapLayoutInfo, 3> map_layouts = {{
    {MapLayout::picture, "picture", {0, 0}},
    {MapLayout::layer_64x64, "64x64", {64, 64}},
    {MapLayout::layer_128x64, "128x64", {128, 64}},
}};

// "picture", "64x64" or "128x64".
const char* map_layout_name(MapLayout layout);

// The layout of that name; none for another word.
std::optional<MapLayout> map_layout_named(std::string_view name);

// The text layer's grid, and its grid in double width.
inline constexpr MapGrid text_layer_grid = {64, 64};
inline constexpr MapGrid double_width_text_grid = {128, 32};

// The whole cells of a picture, `cell_size` pixels square.
MapGrid picture_grid(int width, int height, int cell_size);

// The layout's grid: the picture's, or a whole layer.
MapGrid layout_grid(MapLayout layout, MapGrid picture);

// Calls `action(c, x, y)` for every cell (x, y) of the grid, in reading
// order, c counting them from 0.
template <typename Action> void for_each_grid_cell(MapGrid grid, Action&& action) {
    std::size_t c = 0;
    for (int y = 0; y < grid.rows; ++y) {
        for (int x = 0; x < grid.columns; ++x) {
            action(c++, x, y);
        }
    }
}

// The cell of the picture's grid that entry `entry` of a map of `count`
// entries shows, and the entry that holds cell `entry`: the turn is its own
// inverse.
constexpr std::size_t grid_place(std::size_t entry, std::size_t count, Orientation orientation) {
    return orientation == Orientation::flipped ? count - 1 - entry : entry;
}

// What the entries of a map are: a tile layer's or the text layer's.
enum class EntryKind { background, text };

// The bytes of an entry: 4, or 2 on the text layer.
constexpr std::size_t map_entry_bytes(EntryKind kind) {
    return kind == EntryKind::text ? text_entry_bytes : layer_entry_bytes;
}

// The map file's bytes of the entries, in their order. A text entry takes
// the low byte of the code as its character and the bank as its colour.
std::vector<std::uint8_t> layer_map_bytes(std::span<const LayerEntry> entries, EntryKind kind);

// The whole entries of a map file, in the order it holds them; a text
// entry's character is the code and its colour the bank.
std::vector<LayerEntry> read_layer_map(std::span<const std::uint8_t> map, EntryKind kind);

} // namespace kit
