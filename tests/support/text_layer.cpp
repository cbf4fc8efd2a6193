/*
 * Encodes and decodes 8 x 8 characters of two bits a pixel and the two-byte map entries that place
 * them. Cells made from a pen function go into a font with put_character; draw_text_map finds them
 * again through text_entry_at and character_pen. cell_picture lays the same cells out as a
 * picture, which shown_cell_picture turns into the form draw_text_map returns, so that the two can
 * be compared directly.
 */
#include "text_layer.h"

#include "pcx_writer.h"

namespace testkit {

namespace {

std::size_t at(int x, int y) {
    return static_cast<std::size_t>(y * 8 + x);
}

} // namespace

CharacterCell character_cell(const std::function<int(int, int)>& pen) {
    CharacterCell cell{};
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            cell[at(x, y)] = pen(x, y);
        }
    }
    return cell;
}

// Each pixel is fetched from the opposite side: with x_flip, x 0 takes the pen at x 7. Both flips
// together make a turn by 180 degrees.
CharacterCell mirrored_cell(const CharacterCell& cell, bool x_flip, bool y_flip) {
    return character_cell(
        [&](int x, int y) { return cell[at(x_flip ? 7 - x : x, y_flip ? 7 - y : y)]; });
}

// Writes in place, so the font must already reach byte code * 16 + 15.
void put_character(Bytes& font, int code, const CharacterCell& cell, bool upright) {
    for (int y = 0; y < 8; ++y) {
        int high = 0;
        int low = 0;
        for (int x = 0; x < 8; ++x) {
            const int pen = upright ? cell[at(x, y)] : cell[at(7 - x, 7 - y)];
            // Pen 2 at x 0 sets bit 7 of the high byte alone; pen 3 sets it in both bytes.
            high |= (pen >> 1 & 1) << (7 - x);
            low |= (pen & 1) << (7 - x);
        }
        font[static_cast<std::size_t>(code * 16 + 2 * y)] = static_cast<std::uint8_t>(high);
        font[static_cast<std::size_t>(code * 16 + 2 * y + 1)] = static_cast<std::uint8_t>(low);
    }
}

// Reads the character as stored: one put with `upright` false comes out turned.
int character_pen(const Bytes& font, int code, int x, int y) {
    const int high = font[static_cast<std::size_t>(code * 16 + 2 * y)];
    const int low = font[static_cast<std::size_t>(code * 16 + 2 * y + 1)];
    return (high >> (7 - x) & 1) << 1 | (low >> (7 - x) & 1);
}

TextLayerEntry text_entry_at(const Bytes& map, std::size_t index) {
    // The high byte comes first: 0x45 0x21 is character 0x21 in colour 5, flipped in X only.
    const int word = map[2 * index] << 8 | map[2 * index + 1];
    return {word & 0xFF, word >> 8 & 0x3F, (word >> 14 & 1) != 0, (word >> 15 & 1) != 0};
}

std::vector<int> draw_text_map(const Bytes& font, const Bytes& map, int columns, int rows,
                               int layer_columns, int layer_rows, bool upright) {
    const int width = layer_columns * 8;
    const int height = layer_rows * 8;
    std::vector<int> board(static_cast<std::size_t>(width * height), -1);
    for (int row = 0; row < layer_rows; ++row) {
        for (int column = 0; column < layer_columns; ++column) {
            const TextLayerEntry entry =
                text_entry_at(map, static_cast<std::size_t>(row * layer_columns + column));
            for (int y = 0; y < 8; ++y) {
                for (int x = 0; x < 8; ++x) {
                    const int pen = character_pen(font, entry.code, entry.flip_x ? 7 - x : x,
                                                  entry.flip_y ? 7 - y : y);
                    board[static_cast<std::size_t>((row * 8 + y) * width + column * 8 + x)] =
                        pen == 0 ? -1 : entry.colour * 16 + pen;
                }
            }
        }
    }
    std::vector<int> shown;
    for (int y = 0; y < rows * 8; ++y) {
        for (int x = 0; x < columns * 8; ++x) {
            // A turned layer is read backwards from its last pixel, so the window comes from the
            // board's bottom-right corner: with 64 layer columns, x 0 reads bx 511. This also
            // rights characters that were stored turned. The window must not be larger than the
            // layer.
            const int bx = upright ? x : width - 1 - x;
            const int by = upright ? y : height - 1 - y;
            shown.push_back(board[static_cast<std::size_t>(by * width + bx)]);
        }
    }
    return shown;
}

CellPicture cell_picture(int columns, const std::vector<PlacedCell>& cells) {
    // The cell count must be a multiple of `columns`: 5 cells in 2 columns would give 2 rows, with
    // no room for the fifth.
    const int rows = static_cast<int>(cells.size()) / columns;
    CellPicture picture{columns * 8, rows * 8, {}};
    picture.indices.resize(static_cast<std::size_t>(picture.width * picture.height));
    for (std::size_t c = 0; c < cells.size(); ++c) {
        const int cx = static_cast<int>(c) % columns;
        const int cy = static_cast<int>(c) / columns;
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 8; ++x) {
                picture
                    .indices[static_cast<std::size_t>((cy * 8 + y) * picture.width + cx * 8 + x)] =
                    static_cast<std::uint8_t>(cells[c].bank * 16 + cells[c].cell[at(x, y)]);
            }
        }
    }
    return picture;
}

std::vector<int> shown_cell_picture(const CellPicture& picture, int first_bank) {
    std::vector<int> shown;
    for (const std::uint8_t index : picture.indices) {
        // Pen 0 is clear in every bank, so 0x20 gives -1, while 0x12 with first_bank 3 gives 18 +
        // 48 = 66.
        shown.push_back((index & 15) == 0 ? -1 : index + first_bank * 16);
    }
    return shown;
}

Bytes font_picture(const std::vector<CharacterCell>& characters) {
    std::vector<PlacedCell> cells;
    for (const CharacterCell& character : characters) {
        cells.push_back({character, 0});
    }
    // As many columns as cells makes a single row; cell_picture divides by that number, so at
    // least one character is needed.
    const CellPicture font = cell_picture(static_cast<int>(cells.size()), cells);
    return pcx_256(font.width, font.height, font.indices, distinct_palette());
}

} // namespace testkit
