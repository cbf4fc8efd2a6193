/*
 * Builds graphics data and sprite lists in memory for tests, and turns a rendered picture back
 * into numbers that can be compared. Tiles, sprites and characters are filled with pens worked out
 * from their code, so an expected pixel can be computed from the same pen functions. Palette, maps
 * and sprite lists all go through one big-endian word writer. The palette stores each entry's own
 * index as its colour, and the picture reader packs colours into 15 bits with red highest.
 */
#include "scene_art.h"

#include "other_tools.h"

#include <random>

namespace showtest {

// High byte first; bits above the low 16 are dropped. A position past the end throws through at().
void put_word(Bytes& bytes, std::size_t at, unsigned word) {
    bytes.at(at) = static_cast<std::uint8_t>(word >> 8);
    bytes.at(at + 1) = static_cast<std::uint8_t>(word & 0xFF);
}

Bytes place_palette() {
    Bytes palette(8192, 0);
    for (unsigned p = 0; p < 4096; ++p) {
        put_word(palette, 2 * p, p);
    }
    return palette;
}

int tile_pen(int code, int row) {
    // Tile 1 alone differs between its top and bottom halves, so a vertical flip shows.
    if (code == 1) {
        return row < 4 ? 1 : 2;
    }
    // Gives 1 to 15, never 0: code 14 gives 15 and code 15 wraps to 1, so codes 15 apart look
    // alike.
    return code % 15 + 1;
}

// A tile as the chip reads it: 4 bytes a row, the top row first; a byte of
// two pixels of one pen is that pen in both nibbles.
Bytes solid_tiles(int count) {
    Bytes tiles(static_cast<std::size_t>(count) * 32, 0);
    for (int c = 0; c < count; ++c) {
        for (int row = 0; row < 8; ++row) {
            for (int b = 0; b < 4; ++b) {
                tiles[static_cast<std::size_t>(c * 32 + row * 4 + b)] =
                    static_cast<std::uint8_t>(tile_pen(c, row) * 0x11);
            }
        }
    }
    return tiles;
}

int sprite_pen(int code) {
    return code % 15 + 1;
}

Bytes solid_sprites(int count) {
    Bytes sprites(static_cast<std::size_t>(count) * 128, 0);
    for (std::size_t b = 0; b < sprites.size(); ++b) {
        sprites[b] = static_cast<std::uint8_t>(sprite_pen(static_cast<int>(b / 128)) * 0x11);
    }
    return sprites;
}

int character_pen(int character) {
    return character % 3 + 1;
}

// A character's row is two bytes, the pens' high bits and their low bits.
Bytes solid_font() {
    Bytes font(4096, 0);
    for (int c = 0; c < 256; ++c) {
        const int pen = character_pen(c);
        for (int row = 0; row < 8; ++row) {
            // Pen 2 gives the row bytes 0xFF, 0x00; pen 3 gives 0xFF twice.
            font[static_cast<std::size_t>(c * 16 + row * 2)] = (pen & 2) != 0 ? 0xFF : 0;
            font[static_cast<std::size_t>(c * 16 + row * 2 + 1)] = (pen & 1) != 0 ? 0xFF : 0;
        }
    }
    return font;
}

Bytes layer_map(const std::vector<LayerCell>& cells) {
    Bytes map(cells.size() * 4, 0);
    for (std::size_t e = 0; e < cells.size(); ++e) {
        put_word(map, 4 * e, static_cast<unsigned>(cells[e].bank));
        put_word(map, 4 * e + 2, static_cast<unsigned>(cells[e].code));
    }
    return map;
}

Bytes text_map(const std::vector<LayerCell>& cells) {
    Bytes map(cells.size() * 2, 0);
    for (std::size_t e = 0; e < cells.size(); ++e) {
        // Bank 2 with code 0x41 becomes 0x0241; a code above 0xFF would spill into the bank bits.
        put_word(map, 2 * e, static_cast<unsigned>(cells[e].bank << 8 | cells[e].code));
    }
    return map;
}

// Needs codes of at least 2 and banks of at least 1, or a range is empty. Code 0 is never drawn.
std::vector<LayerCell> random_cells(std::size_t count, int codes, int banks, unsigned seed) {
    std::mt19937 random(seed);
    std::vector<LayerCell> cells(count);
    for (LayerCell& cell : cells) {
        cell.code = std::uniform_int_distribution<int>(1, codes - 1)(random);
        cell.bank = std::uniform_int_distribution<int>(0, banks - 1)(random);
    }
    return cells;
}

Entry control(bool disable, bool flip_screen) {
    Entry entry;
    entry.w[3] = 0x8000;
    entry.w[5] = (disable ? 0x1000u : 0u) | (flip_screen ? 0x2000u : 0u);
    return entry;
}

Entry sprite(int code, int x, int y, int bank, unsigned chain_byte) {
    Entry entry;
    entry.w[0] = static_cast<unsigned>(code);
    // Keeps 12 bits, so -1 is stored as 0xFFF.
    entry.w[2] = static_cast<unsigned>(x) & 0xFFFu;
    entry.w[3] = static_cast<unsigned>(y) & 0xFFFu;
    entry.w[4] = chain_byte << 8 | static_cast<unsigned>(bank);
    return entry;
}

Bytes sprite_list(const std::vector<Entry>& entries) {
    // Room for 1024 entries of 16 bytes; one more makes put_word throw. Unused entries stay zero.
    Bytes list(0x4000, 0);
    for (std::size_t e = 0; e < entries.size(); ++e) {
        for (std::size_t w = 0; w < 8; ++w) {
            put_word(list, 16 * e + 2 * w, entries[e].w[w]);
        }
    }
    return list;
}

std::optional<std::vector<int>> places_of(const std::filesystem::path& folder,
                                          const std::string& name) {
    const std::optional<Bytes> rgba = testkit::rgba_of(folder, name);
    if (!rgba) {
        return std::nullopt;
    }
    std::vector<int> places;
    for (std::size_t p = 0; p + 3 < rgba->size(); p += 4) {
        // Drops the low three bits of each channel and ignores alpha: 8, 16, 24 gives 1024 + 64 +
        // 3 = 1091.
        places.push_back(((*rgba)[p] >> 3) << 10 | ((*rgba)[p + 1] >> 3) << 5 |
                         (*rgba)[p + 2] >> 3);
    }
    return places;
}

} // namespace showtest
