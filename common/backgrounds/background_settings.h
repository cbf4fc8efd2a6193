// The choices a background is made with, whichever program asks for it:
// which cells share a tile, how colour banks are chosen and numbered, the
// tile of empty cells, the map's grid, the layer it is for, and the way up
// and palette words of the board.
#pragma once

#include "board.h"
#include "layer_map.h"
#include "orientation.h"
#include "palette_format.h"
#include "tile_dedup.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace kit {

struct BackgroundSettings {
    Dedup dedup = Dedup::flips;
    bool pack = false; // pack the colours into banks even for a picture of indices
    int most_banks = palette_banks;
    int first_bank = 0;                 // added to every bank number
    std::optional<std::uint16_t> blank; // the code of empty cells; none: a clear tile
    MapLayout layout = MapLayout::picture;
    bool text = false; // characters of 2 bits and text-layer entries
    Orientation orientation = Orientation::flipped;
    PaletteFormat palette_format = PaletteFormat::rgbx444;
};

} // namespace kit
