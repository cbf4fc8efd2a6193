// A picture's cells found among the characters of a font file that is
// already made: each cell becomes the text-layer entry of the character it
// equals, mirrored by the entry's flip bits where that is what it takes, so
// that the font is used as it is and nothing is stored.
#pragma once

#include "background_banks.h"
#include "background_input.h"
#include "background_map.h"
#include "layer_map.h"
#include "orientation.h"
#include "tile_dedup.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace kit {

// The bytes of a font file: 256 characters of 16 bytes.
inline constexpr std::size_t font_file_bytes = 4096;

// The characters of a font as the text layer shows them, the equal ones
// kept once under the lowest code.
struct FontCharacters {
    TileSet tiles;                   // 8 x 8 pixels each, pens 0 to 3
    std::vector<std::uint8_t> codes; // per kept tile: its character code
};

// Reads the 256 characters of font_file_bytes bytes, stored the way up
// `orientation` says.
FontCharacters read_font_characters(std::span<const std::uint8_t> font, Orientation orientation);

// The code of the cell (64 pens) and the flips that show it: the character
// as it is first, then mirrored in X, in Y and in both; none when the font
// holds no such character.
struct FontMatch {
    std::uint8_t code;
    Flips flips;
};
std::optional<FontMatch> find_character(const FontCharacters& font,
                                        std::span<const std::uint8_t> cell);

// The lowest code of a character of pen 0 throughout, which the board
// shows clear; none when the font has none.
std::optional<std::uint8_t> clear_character(const FontCharacters& font);

// Where the picture's top-left cell goes in the map, in cells.
struct MapPlace {
    int column = 0;
    int row = 0;
};

// A cell the font lacks, at (x, y) of the picture's grid.
struct FontMapOutcome {
    bool mapped = true;
    int x = 0;
    int y = 0;
};

// Lays out the text-layer entries of the grid `layout`: each whole cell of
// the picture from `at` on as the character that equals it, in bank
// settings.first_bank + its bank, and `blank` on every other entry and on
// the map's empty cells, turned by 180 degrees unless upright. The picture
// fits the layout from `at`. `mapping.tiles` keeps the characters used,
// once each, so that `reused` and `flipped` count as for stored ones.
FontMapOutcome map_cells_to_font(const BackgroundPicture& picture, const BackgroundColours& colours,
                                 const FontCharacters& font, const BackgroundSettings& settings,
                                 MapGrid layout, MapPlace at, LayerEntry blank,
                                 BackgroundMapping& mapping);

} // namespace kit
