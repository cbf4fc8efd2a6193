// A Tiled map drawn as a picture: every cell's tile copied from the
// tileset's image, mirrored as its flip bits say, so that the picture goes
// through the same steps as a picture file.
#pragma once

#include "image.h"
#include "tiled_map.h"

#include <cstdint>
#include <vector>

namespace kit {

enum class ComposeStatus {
    composed,
    diagonal_flip,   // cell (x, y) is flipped diagonally, a turn the board cannot make
    unknown_tile,    // cell (x, y) names `number`, no tile of the tileset
    image_too_small, // the tileset's image does not hold tile `number` (a place, from 0)
};

struct ComposeOutcome {
    ComposeStatus status = ComposeStatus::composed;
    int x = 0; // the cell, in cells from the top left
    int y = 0;
    std::uint32_t number = 0;
};

// Makes the tileset's transparent colour clear in its image, as Tiled draws
// it: every pixel of that colour in an image of colours, every palette
// entry of it in an image of indices (as a PNG's tRNS chunk would).
void clear_transparent_colour(const TiledTileset& tileset, Image& tiles);

// Draws the map into `picture`, 8x8 pixels a cell: an image of indices with
// the tileset image's palette when that image is one, else an image of
// colours. An empty cell is drawn with index 0 (or clear) and marked in
// `empty`, one byte a cell, row by row. Prints nothing.
ComposeOutcome compose_map_picture(const TiledMap& map, const Image& tiles, Image& picture,
                                   std::vector<std::uint8_t>& empty);

} // namespace kit
