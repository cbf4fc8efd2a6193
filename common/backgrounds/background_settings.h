// The choices a background is made with, whichever program asks for it:
// which cells share a tile, how colour banks are chosen and numbered, the
// tile of empty cells, the map's grid, the layer it is for, and the way up
// and palette words of the board.
#pragma once

#include "board.h"
#include "orientation.h"
#include "palette_format.h"
#include "tile_dedup.h"
#include "word_lists.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kit {

// Where the entries go in the map file: the picture's cells alone, or a
// whole layer of 64 or 128 columns by 64 rows.
enum class BackgroundLayout { picture, layer_64x64, layer_128x64 };

// Every layout, in the order the kit lists them; the first is the default.
inline constexpr std::array background_layouts = {
    BackgroundLayout::picture, BackgroundLayout::layer_64x64, BackgroundLayout::layer_128x64};

// "picture", "64x64" or "128x64".
const char* background_layout_name(BackgroundLayout layout);

// The layout of that name; none for another word.
std::optional<BackgroundLayout> background_layout_named(std::string_view name);

// The names of the layouts, as word_list writes them.
std::string background_layout_list(const ListStyle& style = {});

// The columns and rows of cells or entries.
struct BackgroundGrid {
    int columns;
    int rows;
};

// The whole cells of a picture, `cell_size` pixels square.
BackgroundGrid picture_grid(int width, int height, int cell_size);

// The layout's grid: the picture's, or a whole layer.
BackgroundGrid layout_grid(BackgroundLayout layout, BackgroundGrid picture);

struct BackgroundSettings {
    Dedup dedup = Dedup::flips;
    bool pack = false; // pack the colours into banks even for a picture of indices
    int most_banks = palette_banks;
    int first_bank = 0;                 // added to every bank number
    std::optional<std::uint16_t> blank; // the code of empty cells; none: a clear tile
    BackgroundLayout layout = BackgroundLayout::picture;
    bool text = false; // characters of 2 bits and text-layer entries
    Orientation orientation = Orientation::flipped;
    PaletteFormat palette_format = PaletteFormat::rgbx444;
};

} // namespace kit
