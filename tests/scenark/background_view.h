// Drawing a background back from scenark's outputs, written from the
// board's rules alone: the tile ROM's bytes, the layer entries' bits and the
// palette words, so that the tests compare pictures and never call the
// kit's own decoders.
#pragma once

#include "files.h"

#include <cstdint>
#include <string>
#include <vector>

namespace scenark_test {

using testkit::Bytes;

// A colour as the tests compare them: 4 bits a channel widened to 8
// (v x 17), and whether the pixel is clear (pen 0).
struct Shown {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    bool clear = false;

    friend bool operator==(const Shown&, const Shown&) = default;
};

// One background entry: attribute bits 0-7 bank, 14 flip X, 15 flip Y (the
// other bits must be 0), then the tile code.
struct Entry {
    int bank;
    bool flip_x;
    bool flip_y;
    int code;
    int other_bits;
};

Entry entry_at(const Bytes& map, std::size_t index);

// A picture of width x height pixels, row by row.
struct Shown_picture {
    int width = 0;
    int height = 0;
    std::vector<Shown> pixels;
};

// Draws `columns` x `rows` cells of the map as the screen shows them:
// `upright` maps in reading order, flipped ones turned by 180 degrees (the
// last entry at the top left), each tile drawn as stored that way up,
// mirrored as its entry says, in the colours of palette bank (entry bank -
// first_bank) of `palettes` (rgbx444). `layer_columns` is the map's width
// in entries.
Shown_picture draw_map(const Bytes& rom, const Bytes& map, const Bytes& palettes, int columns,
                       int rows, int layer_columns, int layer_rows, bool upright, int first_bank);

// The pixels of an 8x8 tile as the board reads them (a flipped store: the
// cell as drawn on the picture).
std::vector<int> tile_cell(const Bytes& rom, int code, bool upright);

} // namespace scenark_test
