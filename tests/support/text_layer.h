// The text layer as the board's rules describe it, written apart from the
// kit's code so that the tests never read a map or a font with the kit's
// own decoders: a character's 16 bytes, a text entry's bits, and the map
// drawn back as the screen shows it.
#pragma once

#include "files.h"

#include <array>
#include <functional>
#include <vector>

namespace testkit {

// 8 x 8 pens 0 to 3, row by row.
using CharacterCell = std::array<int, 64>;

CharacterCell character_cell(const std::function<int(int, int)>& pen);

// The cell mirrored in X, in Y or both.
CharacterCell mirrored_cell(const CharacterCell& cell, bool x_flip, bool y_flip);

// Writes character `code` of the font as the board reads it: two bytes a
// row from the top, the first the pens' high bits, the second their low
// bits, the leftmost pixel in bit 7. A flipped font (the kit's default)
// holds each character turned by 180 degrees.
void put_character(Bytes& font, int code, const CharacterCell& cell, bool upright);

// The pen the board shows at (x, y) of character `code`.
int character_pen(const Bytes& font, int code, int x, int y);

// One text entry by the board's rules: bits 0-7 the character, 8-13 the
// colour, 14 flip X, 15 flip Y.
struct TextLayerEntry {
    int code;
    int colour;
    bool flip_x;
    bool flip_y;
};

TextLayerEntry text_entry_at(const Bytes& map, std::size_t index);

// The palette index the screen shows at each pixel of the map's top-left
// `columns` x `rows` cells, -1 where pen 0 is clear: entry after entry in
// reading order, each character mirrored as its entry says; a flipped map
// is shown turned by 180 degrees, as the board's flip-screen shows it.
std::vector<int> draw_text_map(const Bytes& font, const Bytes& map, int columns, int rows,
                               int layer_columns, int layer_rows, bool upright);

// A picture of palette indices made of whole cells, each cell's pens in
// one bank, `columns` cells to a row.
struct PlacedCell {
    CharacterCell cell;
    int bank;
};
struct CellPicture {
    int width;
    int height;
    Bytes indices;
};
CellPicture cell_picture(int columns, const std::vector<PlacedCell>& cells);

// A font's picture for a set's [font]: the characters side by side in one
// row, in bank 0, a PCX of the test palette.
Bytes font_picture(const std::vector<CharacterCell>& characters);

// The picture as the screen should show it with `first_bank` added to its
// banks, as draw_text_map gives it: -1 where pen 0 is clear.
std::vector<int> shown_cell_picture(const CellPicture& picture, int first_bank);

} // namespace testkit
