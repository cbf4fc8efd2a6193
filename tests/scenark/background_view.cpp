/*
 * Decodes a converted background into pixels that tests can compare: for each cell of the view,
 * draw_map picks the stored entry, entry_at splits its four bytes, tile_cell unpacks the tile it
 * names, and bank and pen then select a palette word. The functions keep no state between calls.
 * Map and ROM bytes are indexed directly, so both must hold what the layer size and the entries
 * ask for; the palette lookup alone checks its range.
 */
#include "background_view.h"

#include <cstddef>

namespace scenark_test {

// Both words are big-endian: bytes 40 05 00 80 give bank 5, flip_x set and code 128. Bits 8 to 13
// come back unshifted in other_bits, so a nonzero value there shows a stray bit.
Entry entry_at(const Bytes& map, std::size_t index) {
    const std::size_t at = 4 * index;
    const int attribute = map[at] << 8 | map[at + 1];
    return {attribute & 0xFF, (attribute >> 14 & 1) != 0, (attribute >> 15 & 1) != 0,
            map[at + 2] << 8 | map[at + 3], attribute & 0x3F00};
}

// A tile is 32 bytes, four a row; the rows run from the bottom of the cell
// up, and a row's bytes hold the pixel pairs of columns (4,5), (6,7), (0,1),
// (2,3), the left pixel of a pair in the low nibble. A cell stored upright
// is that cell turned by 180 degrees.
std::vector<int> tile_cell(const Bytes& rom, int code, bool upright) {
    static const int pair_columns[4] = {4, 6, 0, 2};
    std::vector<int> cell(64);
    const std::size_t base = static_cast<std::size_t>(code) * 32;
    for (int i = 0; i < 8; ++i) {
        const int row = 7 - i;
        for (int j = 0; j < 4; ++j) {
            const std::uint8_t byte = rom[base + static_cast<std::size_t>(4 * i + j)];
            cell[static_cast<std::size_t>(row * 8 + pair_columns[j])] = byte & 0xF;
            cell[static_cast<std::size_t>(row * 8 + pair_columns[j] + 1)] = byte >> 4;
        }
    }
    if (upright) {
        // Reversing all 64 pixels moves pixel n to 63 - n, which reverses rows and columns at
        // once.
        std::vector<int> turned(cell.rbegin(), cell.rend());
        return turned;
    }
    return cell;
}

Shown_picture draw_map(const Bytes& rom, const Bytes& map, const Bytes& palettes, int columns,
                       int rows, int layer_columns, int layer_rows, bool upright, int first_bank) {
    Shown_picture picture{columns * 8, rows * 8, {}};
    picture.pixels.resize(static_cast<std::size_t>(picture.width * picture.height));
    const int entries = layer_columns * layer_rows;
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < columns; ++x) {
            const int view = y * layer_columns + x;
            // In a flipped 8 x 2 layer, view cell 3 is entry 16 - 1 - 3 = 12.
            const int stored = upright ? view : entries - 1 - view;
            const Entry entry = entry_at(map, static_cast<std::size_t>(stored));
            const std::vector<int> cell = tile_cell(rom, entry.code, upright);
            for (int py = 0; py < 8; ++py) {
                for (int px = 0; px < 8; ++px) {
                    const int sx = entry.flip_x ? 7 - px : px;
                    const int sy = entry.flip_y ? 7 - py : py;
                    const int pen = cell[static_cast<std::size_t>(sy * 8 + sx)];
                    const std::size_t word =
                        2 * static_cast<std::size_t>((entry.bank - first_bank) * 16 + pen);
                    Shown shown;
                    if (word + 1 < palettes.size()) {
                        const int value = palettes[word] << 8 | palettes[word + 1];
                        shown = {static_cast<std::uint8_t>((value >> 12 & 0xF) * 17),
                                 static_cast<std::uint8_t>((value >> 8 & 0xF) * 17),
                                 static_cast<std::uint8_t>((value >> 4 & 0xF) * 17), pen == 0};
                    }
                    // Set outside the range check, so a pen 0 pixel is clear even when its word
                    // lies past the palettes.
                    shown.clear = pen == 0;
                    picture.pixels[static_cast<std::size_t>((y * 8 + py) * picture.width + x * 8 +
                                                            px)] = shown;
                }
            }
        }
    }
    return picture;
}

} // namespace scenark_test
