/*
 * Draws one screen from the board's maps, graphics and sprite list. Each tile or text map is first
 * drawn whole into a LayerPlane, then sample picks the map pixel behind each visible pixel; the
 * sprites are drawn straight to screen size by walking their list. Every buffer holds colour
 * places, colour times 16 plus pen, with 0 for transparent, and stack merges them by that rule.
 * The layers and sprites must therefore be complete before stack runs.
 */
#include "compose.h"

#include "board.h"
#include "cell_kind.h"
#include "layer_entry.h"
#include "orientation.h"
#include "sprite_entry.h"

#include <array>
#include <utility>

namespace kit {

namespace {

constexpr int width = kit::screen_width;
constexpr int height = kit::screen_height;

// The whole layer map drawn as the chip holds it: `columns` x `rows` cells,
// entry (c, r) at index r x columns + c, the cells' pixels as the ROM holds
// them (top row first).
struct LayerPlane {
    int width = 0;
    int height = 0;
    std::vector<std::uint16_t> places;
};

// The place of (x, y) in lines of `line_width`, counted from 0.
std::size_t at(int x, int y, int line_width) {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(line_width) +
           static_cast<std::size_t>(x);
}

int wrap(int value, int size) {
    // The remainder keeps the sign of the value in C++: -11 % 512 is -11, which becomes 501.
    const int r = value % size;
    return r < 0 ? r + size : r;
}

void draw_cell(LayerPlane& plane, int column, int row, std::span<const std::uint8_t> pixels,
               unsigned bank, kit::Flips flips) {
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            const int sy = flips.y ? 7 - y : y;
            const int sx = flips.x ? 7 - x : x;
            const std::uint8_t pen = pixels[at(sx, sy, 8)];
            // Pen 0 is left out whatever the bank, so the plane keeps its 0 there and the pixel
            // stays transparent. Bank 2 with pen 5 stores 37.
            if (pen != 0) {
                plane.places[at(column * 8 + x, row * 8 + y, plane.width)] =
                    static_cast<std::uint16_t>(bank * 16 + pen);
            }
        }
    }
}

// The map must hold columns x rows entries; 64 x 64 cells make a plane of 512 x 512 pixels. Scroll
// and flip-screen play no part here; sample applies them later.
LayerPlane tile_plane(std::span<const std::uint8_t> map, std::span<const std::uint8_t> space,
                      int columns, int rows) {
    LayerPlane plane{columns * 8, rows * 8, {}};
    plane.places.assign(at(0, plane.height, plane.width), 0);
    const std::size_t codes = space.size() / kit::tile_kind.cell_bytes;
    std::array<std::uint8_t, 64> pixels{};
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            const std::size_t offset = at(c, r, columns) * kit::layer_entry_bytes;
            const kit::LayerEntry entry =
                kit::read_layer_entry(map.subspan(offset).first<kit::layer_entry_bytes>());
            // A code past the end of the tile data wraps round: with 4096 tiles, code 5000 draws
            // tile 904.
            const std::size_t code = entry.code % codes;
            kit::decode_cell(
                kit::tile_kind, kit::Orientation::upright,
                space.subspan(code * kit::tile_kind.cell_bytes, kit::tile_kind.cell_bytes), pixels);
            draw_cell(plane, c, r, pixels, entry.bank, entry.flips);
        }
    }
    return plane;
}

LayerPlane text_plane(std::span<const std::uint8_t> map, std::span<const std::uint8_t> font,
                      int columns, int rows) {
    LayerPlane plane{columns * 8, rows * 8, {}};
    plane.places.assign(at(0, plane.height, plane.width), 0);
    std::array<std::uint8_t, 64> pixels{};
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            const std::size_t offset = at(c, r, columns) * kit::text_entry_bytes;
            const kit::TextEntry entry =
                kit::read_text_entry(map.subspan(offset).first<kit::text_entry_bytes>());
            // Unlike a tile code, the character is not wrapped, so the font must hold a cell for
            // each character the map names.
            kit::decode_cell(
                kit::character_kind, kit::Orientation::upright,
                font.subspan(std::size_t{entry.character} * kit::character_kind.cell_bytes,
                             kit::character_kind.cell_bytes),
                pixels);
            draw_cell(plane, c, r, pixels, entry.colour, entry.flips);
        }
    }
    return plane;
}

// Reads a big-endian word, counted in words, not bytes: 0x01, 0x20 gives 288. The result is
// unsigned, yet 0xFFFF still scrolls like -1, since the planes are 512 or 1024 pixels wide and
// both divide 65536.
int word_of(std::span<const std::uint8_t> words, int index) {
    const auto offset = static_cast<std::size_t>(index) * 2;
    return words[offset] << 8 | words[offset + 1];
}

// Where each visible pixel of a layer comes from in its map.
struct LayerView {
    int scroll_x = 0;
    int scroll_y = 0;
    int flip_x = 0;                          // the flipped X rule's constant
    int flip_y = 0;                          // the flipped Y rule's constant
    std::span<const std::uint8_t> rowscroll; // empty: none
    int rowscroll_base = 0;                  // word = base + v, or base - v when `rowscroll_down`
    bool rowscroll_down = false;
};

// Works backwards from the screen: for each visible pixel it solves the position rules in
// board_numbers.h for the map pixel, so nothing needs clipping and the map repeats in both
// directions.
std::vector<std::uint16_t> sample(const LayerPlane& plane, const LayerView& view,
                                  const Setup& setup) {
    std::vector<std::uint16_t> shown(screen_pixels, 0);
    const BoardNumbers& board = setup.board;
    for (int v = 0; v < height; ++v) {
        int scroll_x = view.scroll_x;
        // The row's word adds to the layer's own scroll. It is chosen by the visible line, not by
        // the map row, so scrolling vertically does not move the row scroll along.
        if (!view.rowscroll.empty()) {
            scroll_x += word_of(view.rowscroll, view.rowscroll_down ? view.rowscroll_base - v
                                                                    : view.rowscroll_base + v);
        }
        const int ty =
            setup.flip_screen ? view.flip_y - v - view.scroll_y : v + board.layer_y - view.scroll_y;
        const std::uint16_t* line =
            plane.places.data() + static_cast<std::ptrdiff_t>(wrap(ty, plane.height)) * plane.width;
        for (int x = 0; x < width; ++x) {
            // With layer_x 19 and a scroll of 30, the leftmost pixel takes map column 19 - 30 =
            // -11, which wraps to 501 on a 512-pixel plane. Flipped, the column falls as x rises,
            // which mirrors the layer.
            const int tx =
                setup.flip_screen ? view.flip_x - x - scroll_x : x + board.layer_x - scroll_x;
            shown[at(x, v, width)] = line[wrap(tx, plane.width)];
        }
    }
    return shown;
}

std::vector<std::uint16_t> tile_layer(std::span<const std::uint8_t> map,
                                      std::span<const std::uint8_t> rowscroll,
                                      std::span<const std::uint8_t> tiles, int scroll_x,
                                      int scroll_y, bool second, const Setup& setup) {
    // A layer with no map is wholly transparent, so stack needs no special case for it.
    if (map.empty()) {
        return std::vector<std::uint16_t>(screen_pixels, 0);
    }
    const LayerPlane plane = tile_plane(map, tiles, setup.double_width ? 128 : 64, 64);
    const BoardNumbers& board = setup.board;
    LayerView view{
        scroll_x, scroll_y, board.flip_layer_x, board.flip_layer_y, rowscroll, board.rowscroll_line,
        false};
    // Flipped, the two layers read their words in opposite directions: on the common board BG0
    // starts at word 247 and goes down, BG1 starts at word 24 and goes up.
    if (setup.flip_screen) {
        view.rowscroll_base = second ? board.flip_bg1_rowscroll : board.flip_bg0_rowscroll;
        view.rowscroll_down = !second;
    }
    return sample(plane, view, setup);
}

std::vector<std::uint16_t> text_layer(const Parts& parts, const Setup& setup) {
    if (parts.text_map.empty()) {
        return std::vector<std::uint16_t>(screen_pixels, 0);
    }
    // Double width halves the text map's rows, so it has 4096 entries either way; a tile map keeps
    // its 64 rows and doubles its entries.
    const LayerPlane plane = setup.double_width ? text_plane(parts.text_map, parts.font, 128, 32)
                                                : text_plane(parts.text_map, parts.font, 64, 64);
    const LayerView view{setup.text_scroll_x,
                         setup.text_scroll_y,
                         setup.board.flip_text_x,
                         setup.board.flip_text_y,
                         {},
                         0,
                         false};
    return sample(plane, view, setup);
}

// A signed 12-bit position.
int position(int value) {
    const int low = value & 0xFFF;
    return low >= 0x800 ? low - 0x1000 : low;
}

// Where the chip walks its list: whether the entries are enabled, the
// chain's start and the last entry's place, the latched colour.
struct ListWalk {
    bool enabled = false;
    bool flip = false;
    bool in_chain = false;
    int chain_x = 0;
    int chain_y = 0;
    int x = 0;
    int y = 0;
    unsigned colour = 0;
};

void draw_sprite(Screen& screen, std::span<const std::uint8_t> space, const kit::SpriteEntry& entry,
                 const ListWalk& walk, const BoardNumbers& board) {
    std::array<std::uint8_t, 256> pixels{};
    const std::size_t codes = space.size() / kit::sprite_kind.cell_bytes;
    const std::size_t code = entry.code % codes;
    kit::decode_cell(kit::sprite_kind, kit::Orientation::upright,
                     space.subspan(code * kit::sprite_kind.cell_bytes, kit::sprite_kind.cell_bytes),
                     pixels);
    int left = walk.x - board.sprite_x - board.hidden_pixels;
    int top = walk.y - board.sprite_y;
    bool flip_x = entry.flips.x;
    bool flip_y = entry.flips.y;
    // The entry's own flips are inverted along with the position, which turns the sprite by 180
    // degrees. On the common board an entry at X 99 has its left edge at 0 plain and at 397 - 99 =
    // 298 flipped.
    if (walk.flip) {
        left = board.flip_sprite_x - walk.x;
        top = board.flip_sprite_y - walk.y;
        flip_x = !flip_x;
        flip_y = !flip_y;
    }
    for (int r = 0; r < 16; ++r) {
        const int y = top + r;
        if (y < 0 || y >= height) {
            continue;
        }
        for (int c = 0; c < 16; ++c) {
            const int x = left + c;
            const std::uint8_t pen = pixels[at(flip_x ? 15 - c : c, flip_y ? 15 - r : r, 16)];
            if (x < 0 || x >= width || pen == 0) {
                continue;
            }
            const std::size_t p = at(x, y, width);
            // Later entries overwrite earlier ones, so the last opaque sprite in the list is on
            // top, whatever its group.
            screen.sprites[p] = static_cast<std::uint16_t>(walk.colour * 16 + pen);
            // The group is the colour from bit 6 up: colour 130 is in group 2. It means something
            // only where the sprite pixel is not 0.
            screen.sprite_groups[p] = static_cast<std::uint8_t>(walk.colour >> 6);
        }
    }
}

// Steps the walk to an entry that is not a control entry: a chain's later
// entries from its bits, every other entry where it says.
void place_entry(const kit::SpriteEntry& entry, ListWalk& walk) {
    const kit::ChainBits& bits = entry.chain;
    const bool follows = bits.y_from_previous || bits.y_step || bits.x_from_previous || bits.x_step;
    // An entry outside a chain uses its own position even with follow bits set, and so does a
    // chained entry with none of the four bits. The latter leaves the chain's start as it was.
    if (!walk.in_chain || !follows) {
        walk.x = entry.x;
        walk.y = entry.y;
    } else {
        // Each axis goes back to the chain's start, stays at the last place or moves on by 16, the
        // size of a sprite. A step bit counts only together with its from_previous bit. From X
        // 100, two entries that step in X and keep Y stand at 116 and 132.
        if (!bits.y_from_previous) {
            walk.y = walk.chain_y;
        } else if (bits.y_step) {
            walk.y = position(walk.y + 16);
        }
        if (!bits.x_from_previous) {
            walk.x = walk.chain_x;
        } else if (bits.x_step) {
            walk.x = position(walk.x + 16);
        }
    }
    // An entry with the latched colour keeps the one last set, even from before its chain began.
    if (!entry.latched_colour) {
        walk.colour = entry.bank;
    }
}

void draw_sprites(const Parts& parts, const BoardNumbers& board, Screen& screen) {
    screen.sprites.assign(screen_pixels, 0);
    screen.sprite_groups.assign(screen_pixels, 0);
    ListWalk walk;
    const std::size_t entries = parts.sprite_list.size() / kit::sprite_entry_bytes;
    for (std::size_t e = 0; e < entries; ++e) {
        const kit::SpriteEntry entry =
            kit::read_sprite_entry(std::span(parts.sprite_list)
                                       .subspan(e * kit::sprite_entry_bytes)
                                       .first<kit::sprite_entry_bytes>());
        // A control entry draws nothing and governs the entries after it, until the next one. It
        // leaves the chain, the place and the colour alone.
        if (entry.control) {
            walk.enabled = !entry.disable;
            walk.flip = entry.flip_screen;
            continue;
        }
        // Entries skipped here do not move the walk or change its colour either.
        if (!walk.enabled) {
            continue;
        }
        // Must run before the chain is opened below: the first entry stands at its own position,
        // and that becomes the chain's start.
        place_entry(entry, walk);
        const bool ends = walk.in_chain && !entry.chain.continues;
        if (entry.chain.continues && !walk.in_chain) {
            walk.in_chain = true;
            walk.chain_x = walk.x;
            walk.chain_y = walk.y;
        }
        // Code 0 draws nothing, but its entry has already moved the walk and set the colour, so it
        // can leave a gap in a chain. The count includes sprites that fall wholly off the screen.
        if (entry.code != 0) {
            draw_sprite(screen, parts.sprites, entry, walk, board);
            ++screen.sprites_drawn;
        }
        // The entry without the continue bit is still the chain's last member, so the chain closes
        // only after it has been placed.
        if (ends) {
            walk.in_chain = false;
        }
    }
}

// A tile layer or the text layer in the stack, with its level.
struct Stacked {
    const std::vector<std::uint16_t>* plane;
    int level;
};

void stack(Screen& screen, const Setup& setup) {
    std::vector<Stacked> tiles = {{&screen.bg0, 0}, {&screen.bg1, 0}};
    if (setup.bg1_below_bg0) {
        std::swap(tiles[0], tiles[1]);
    }
    tiles.push_back({&screen.text, 0});
    screen.composed.assign(screen_pixels, 0);
    if (!setup.priority) {
        // BG0, BG1, the sprites, then the text layer on top.
        for (std::size_t p = 0; p < screen.composed.size(); ++p) {
            const std::array<std::uint16_t, 4> pixels = {(*tiles[0].plane)[p], (*tiles[1].plane)[p],
                                                         screen.sprites[p], screen.text[p]};
            // Runs from bottom to top, so the last opaque pixel wins; where all four are 0 the
            // composed pixel stays 0.
            for (const std::uint16_t pixel : pixels) {
                if (pixel != 0) {
                    screen.composed[p] = pixel;
                }
            }
        }
        return;
    }
    // The mixer keeps the tile layers in the fixed order; their levels only
    // decide where the sprites show.
    const Priority& levels = *setup.priority;
    for (Stacked& layer : tiles) {
        // Matched by plane, not by position in the list, because the two tile layers may have been
        // swapped above.
        layer.level = layer.plane == &screen.bg0   ? levels.bg0
                      : layer.plane == &screen.bg1 ? levels.bg1
                                                   : levels.text;
    }
    for (std::size_t p = 0; p < screen.composed.size(); ++p) {
        // An empty spot counts as level 0, so a sprite group needs a level above 0 to show even
        // there.
        int tile_level = 0;
        for (const Stacked& layer : tiles) {
            if ((*layer.plane)[p] != 0) {
                screen.composed[p] = (*layer.plane)[p];
                // Takes the level of the topmost opaque layer, not the highest level: with BG1 at
                // 1 over BG0 at 3, a sprite at level 2 shows where both are opaque.
                tile_level = layer.level;
            }
        }
        // A sprite shows only where its group's level is above the topmost
        // opaque tile pixel's; a tie goes to the tile.
        if (screen.sprites[p] != 0 && levels.sprites[screen.sprite_groups[p]] > tile_level) {
            screen.composed[p] = screen.sprites[p];
        }
    }
}

} // namespace

// Both tile layers draw from the same tile data; the true or false passed for each picks only its
// flipped row scroll rule.
Screen compose(const Parts& parts, const Setup& setup) {
    Screen screen;
    screen.bg0 = tile_layer(parts.bg0_map, parts.bg0_rowscroll, parts.tiles, setup.bg0_scroll_x,
                            setup.bg0_scroll_y, false, setup);
    screen.bg1 = tile_layer(parts.bg1_map, parts.bg1_rowscroll, parts.tiles, setup.bg1_scroll_x,
                            setup.bg1_scroll_y, true, setup);
    screen.text = text_layer(parts, setup);
    draw_sprites(parts, setup.board, screen);
    stack(screen, setup);
    return screen;
}

} // namespace kit
