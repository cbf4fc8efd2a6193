/*
 * Draws a tile map into a single picture by copying 8x8 blocks out of the tileset's image, and
 * marks the cells that hold no tile. Each cell's number is stripped of its flags, turned into a
 * place in the tileset, then into a pixel position that is checked before the copy. The picture
 * takes the image's pixel kind, palette and alpha, so clear_transparent_colour has to run on the
 * image first for its effect to reach the picture.
 */
#include "tiled_picture.h"

#include "colour_key.h"

#include <algorithm>

namespace kit {

namespace {

constexpr int side = tiled_tile_size;

// Where a tileset's tiles lie in its image: `columns` to a row, from the
// margin on, `spacing` pixels apart. As Tiled draws a map, the image says
// how many tiles a row holds and how many there are, whatever the
// tileset's `columns` and `tilecount` say (a tileset saved before its
// image grew names fewer); a `tilecount` past the image's tiles leaves
// those tiles to be refused as outside the image.
struct TileGrid {
    std::int64_t columns;
    std::int64_t count;
    std::int64_t margin;
    // The distance from one tile's left or top edge to the next one's: the tile's side plus the
    // spacing.
    std::int64_t pitch;
};

TileGrid grid_of(const TiledTileset& tileset, const Image& tiles) {
    const std::int64_t margin = tileset.margin;
    const std::int64_t pitch = side + static_cast<std::int64_t>(tileset.spacing);
    // The last tile of a row has no spacing after it, so one spacing is added before dividing: a
    // width of 145 with margin 1 and spacing 1 gives (145 - 2 + 1) / 9 = 16. An image narrower
    // than its margins gives 0, not a negative count.
    const std::int64_t columns =
        std::max<std::int64_t>((tiles.width - 2 * margin + tileset.spacing) / pitch, 0);
    const std::int64_t rows =
        std::max<std::int64_t>((tiles.height - 2 * margin + tileset.spacing) / pitch, 0);
    const std::int64_t count = std::max<std::int64_t>(tileset.tile_count, columns * rows);
    return {columns, count, margin, pitch};
}

void copy_tile(const Image& tiles, std::int64_t left, std::int64_t top, bool mirror_x,
               bool mirror_y, int cell_x, int cell_y, Image& picture) {
    const bool colours = tiles.kind == PixelKind::colours;
    for (int y = 0; y < side; ++y) {
        // Mirroring turns the place read, not the place written: row 0 of the cell then comes from
        // row 7 of the tile. The caller has already checked that the whole tile lies inside the
        // image.
        const auto source_y = static_cast<std::int32_t>(top + (mirror_y ? side - 1 - y : y));
        const std::int32_t target_y = cell_y * side + y;
        for (int x = 0; x < side; ++x) {
            const auto source_x = static_cast<std::size_t>(left + (mirror_x ? side - 1 - x : x));
            const std::size_t target_x =
                static_cast<std::size_t>(cell_x) * std::size_t{side} + static_cast<std::size_t>(x);
            if (colours) {
                const auto from = rgba_line(tiles, source_y).subspan(4 * source_x, 4);
                std::copy(from.begin(), from.end(),
                          rgba_line(picture, target_y).subspan(4 * target_x, 4).begin());
            } else {
                image_line(picture, target_y)[target_x] = image_line(tiles, source_y)[source_x];
            }
        }
    }
}

bool size_like(const Image& tiles, std::int32_t width, std::int32_t height, Image& picture) {
    if (tiles.kind == PixelKind::colours) {
        return size_colour_image(picture, width, height);
    }
    if (!size_image(picture, width, height)) {
        return false;
    }
    // Pixels are copied as palette indexes, so they keep their colours only if the picture has the
    // same palette.
    picture.palette = tiles.palette;
    picture.alpha = tiles.alpha;
    picture.colour_count = tiles.colour_count;
    return true;
}

} // namespace

void clear_transparent_colour(const TiledTileset& tileset, Image& tiles) {
    if (!tileset.transparent_colour) {
        return;
    }
    const std::uint32_t key = *tileset.transparent_colour;
    const auto is_key = [key](std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
        return colour_key({red, green, blue}) == key;
    };
    if (tiles.kind == PixelKind::colours) {
        for (std::int32_t y = 0; y < tiles.height; ++y) {
            const std::span<std::uint8_t> line = rgba_line(tiles, y);
            for (std::size_t at = 0; at + 4 <= line.size(); at += 4) {
                if (is_key(line[at], line[at + 1], line[at + 2])) {
                    line[at + 3] = 0;
                }
            }
        }
        return;
    }
    // Clearing an entry clears every pixel that uses it, with no pixel touched. The loop goes on
    // after a match because several entries may hold the same colour.
    for (std::size_t entry = 0; entry < tiles.alpha.size(); ++entry) {
        if (is_key(tiles.palette[3 * entry], tiles.palette[3 * entry + 1],
                   tiles.palette[3 * entry + 2])) {
            tiles.alpha[entry] = 0;
        }
    }
}

// The map's size is checked (at most tiled_cell_limit cells), so that the
// picture stays within image_byte_limit.
ComposeOutcome compose_map_picture(const TiledMap& map, const Image& tiles, Image& picture,
                                   std::vector<std::uint8_t>& empty) {
    const TileGrid grid = grid_of(map.tileset, tiles);
    empty.assign(map.cells.size(), 0);
    if (!size_like(tiles, map.width * side, map.height * side, picture)) {
        return {ComposeStatus::image_too_small, 0, 0, 0};
    }
    for (int y = 0; y < map.height; ++y) {
        for (int x = 0; x < map.width; ++x) {
            const std::size_t c =
                static_cast<std::size_t>(y) * static_cast<std::size_t>(map.width) +
                static_cast<std::size_t>(x);
            const std::uint32_t number = map.cells[c];
            // Tested before the empty cell, so a number with this flag is refused even if its tile
            // number is 0. The outcome carries the number with its flags still on.
            if ((number & tiled_flip_diagonal) != 0) {
                return {ComposeStatus::diagonal_flip, x, y, number};
            }
            const std::uint32_t tile_number = number & ~tiled_flag_bits;
            if (tile_number == 0) {
                empty[c] = 1;
                continue;
            }
            // Signed 64-bit, so that a number below the tileset's first one goes negative instead
            // of wrapping: 3 with a first number of 5 gives -2.
            const std::int64_t local = static_cast<std::int64_t>(tile_number) -
                                       static_cast<std::int64_t>(map.tileset.first_gid);
            // With no columns the count can still be above 0, through `tile_count`, so the columns
            // are tested too, before the division below.
            if (local < 0 || local >= grid.count || grid.columns <= 0) {
                return {ComposeStatus::unknown_tile, x, y, tile_number};
            }
            // With 16 columns, a pitch of 8 and no margin, tile 35 is at column 3 of row 2, so its
            // corner is (24, 16).
            const std::int64_t left = grid.margin + local % grid.columns * grid.pitch;
            const std::int64_t top = grid.margin + local / grid.columns * grid.pitch;
            // Reached when `tile_count` exceeds what the image holds: if 16 columns by 4 rows fill
            // a height of 32, tile 70 of 80 starts at 32 and would end at 40.
            if (left + side > tiles.width || top + side > tiles.height) {
                return {ComposeStatus::image_too_small, x, y, static_cast<std::uint32_t>(local)};
            }
            copy_tile(tiles, left, top, (number & tiled_flip_horizontal) != 0,
                      (number & tiled_flip_vertical) != 0, x, y, picture);
        }
    }
    return {};
}

} // namespace kit
