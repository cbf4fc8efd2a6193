// The pictures the benchmark converts: written by make_inputs, and the
// memory each program takes for them counted by fixed_buffers.
#pragma once

#include <cstddef>

namespace bench {

struct Art {
    const char* name;
    int width;
    int height;
    int bits;   // bits a pixel in each plane
    int planes; // 4 planes of 1 bit, or 1 plane of 8 bits
};

inline constexpr Art art16 = {"art16.pcx", 320, 200, 1, 4};
inline constexpr Art art256 = {"art256.pcx", 320, 200, 8, 1};
inline constexpr Art font_art = {"font.pcx", 128, 128, 1, 4};

// The same two pictures as indexed PNG files, 4 and 8 bits a pixel.
inline constexpr const char* art16_png = "art16.png";
inline constexpr const char* art256_png = "art256.png";

// The same 16-colour picture as a PNG of red, green, blue and alpha.
inline constexpr const char* art16_rgba_png = "art16-rgba.png";

// Backgrounds for scenark, 8-bit indexed PNG pictures: a 512 x 512
// scrolling background of 40 unique tiles (some cells their mirror images)
// in 6 banks of 16, and noise pictures whose cells are all unique, of
// 1,024, 4,096 and 16,384 cells (256, 512 and 1024 pixels square).
inline constexpr const char* scroll_art = "scroll.png";
inline constexpr int scroll_side = 512;
inline constexpr int scroll_tiles = 40;
inline constexpr int scroll_banks = 6;
inline constexpr int noise_sides[] = {256, 512, 1024};

// objark's sheet: 64 frames of 64 x 64 pixels, 8 to a row, each a figure
// of 15 colours on clear pen 0, different in every frame; blitark stores
// the same sheet's 1,024 cells.
inline constexpr const char* object_sheet = "objects.png";
inline constexpr int object_sheet_side = 512;
inline constexpr int object_frame_side = 64;

// Viewark's picture of the whole tile ROM as raw index bytes, one a pixel.
inline constexpr const char* tile_picture_raw = "tiles-picture.raw";

// The packark set: manifests of these numbers of assets, half of them tile
// assets and half sprite assets, each with a 16-colour PNG image of its own
// of the size below (160 tiles, 80 sprites).
struct PackArt {
    int width;
    int height;
};
inline constexpr int pack_asset_counts[] = {50, 100, 200};
inline constexpr int pack_most_assets = 200;
inline constexpr PackArt pack_tile_art = {128, 80};
inline constexpr PackArt pack_sprite_art = {160, 128};

// The most bytes the art's file can take: the header, every byte of every
// plane line stored as a run of one (two bytes), an even line length, and
// the marker and palette of the 8-bit layout.
constexpr std::size_t largest_file(const Art& art) {
    const auto needed =
        (static_cast<std::size_t>(art.width) * static_cast<std::size_t>(art.bits) + 7) / 8;
    const std::size_t line = (needed + 1) / 2 * 2 * static_cast<std::size_t>(art.planes);
    return 128 + 2 * line * static_cast<std::size_t>(art.height) + (art.bits == 8 ? 769 : 0);
}

// The decoded picture: one byte a pixel.
constexpr std::size_t decoded_pixels(const Art& art) {
    return static_cast<std::size_t>(art.width) * static_cast<std::size_t>(art.height);
}

} // namespace bench
