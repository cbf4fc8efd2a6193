// The registry of the kinds of cell the board draws: what a cell is, the
// space that holds the cells and its files, and the codec that turns a cell
// of palette indices into its bytes and back. The converters, viewark and
// packark all read it; a new kind of cell is one codec file and one entry.
#pragma once

#include "chips.h"
#include "font_char.h"
#include "sprite.h"
#include "tile.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace kit {

// Writes the bytes of one cell from its pixels (one palette index a byte,
// line after line), or the pixels from the bytes. Only the pixel bits the
// kind holds count; decoding gives pixels below 2^colour_bits.
using CellCodec = void (*)(std::span<const std::uint8_t> from, std::span<std::uint8_t> to);

// The largest cell of any kind, in pixels on a side.
inline constexpr int largest_cell_size = 16;
// The pixels of the largest cell, the size of a buffer that holds any cell.
inline constexpr std::size_t largest_cell_pixels = 256;
static_assert(largest_cell_pixels == std::size_t{largest_cell_size} * largest_cell_size);

struct CellKind {
    const char* noun;             // "tile", one cell
    const char* plural;           // "tiles"
    const char* space_command;    // "tiles", the word that names the whole space
    int cell_size;                // pixels on a side, at most largest_cell_size
    std::size_t cell_bytes;       // bytes of one encoded cell
    int colour_bits;              // bits of a pixel: 4, or 2 for the font
    std::size_t space;            // bytes of the space the cells lie in
    std::size_t files;            // the files that hold the space, in equal parts
    std::size_t first_automatic;  // the first byte automatic placement gives out
    std::int64_t picture_columns; // cells to a row of a picture of the space
    CellCodec encode;
    CellCodec decode;
    // The words of the messages and reports about the kind.
    const char* width_noun; // "Tile", as "Tile width must be a multiple of 8."
    const char* room_place; // "the ROM image", where cells that do not fit were to go
    bool room_names_offset; // whether that message names the offset
    const char* space_name; // "the tile ROM", as packark's messages name the space
    const char* code_name;  // "TILE", as a header names a code
};

// 8x8 tiles of 4 bits, 32 bytes each, in one 512 KB tile ROM image.
inline constexpr CellKind tile_kind = {.noun = "tile",
                                       .plural = "tiles",
                                       .space_command = "tiles",
                                       .cell_size = 8,
                                       .cell_bytes = 32,
                                       .colour_bits = 4,
                                       .space = 524288,
                                       .files = 1,
                                       .first_automatic = 0,
                                       .picture_columns = 128,
                                       .encode = encode_tile,
                                       .decode = decode_tile,
                                       .width_noun = "Tile",
                                       .room_place = "the ROM image",
                                       .room_names_offset = true,
                                       .space_name = "the tile ROM",
                                       .code_name = "TILE"};

// 16x16 sprites of 4 bits, 128 bytes each, in the 1 MB space of two 512 KB
// sprite ROM images. Sprite code 0 is never drawn, so automatic placement starts at code 1.
inline constexpr CellKind sprite_kind = {.noun = "sprite",
                                         .plural = "sprites",
                                         .space_command = "sprites",
                                         .cell_size = 16,
                                         .cell_bytes = 128,
                                         .colour_bits = 4,
                                         .space = 1048576,
                                         .files = 2,
                                         .first_automatic = 128,
                                         .picture_columns = 64,
                                         .encode = encode_sprite,
                                         .decode = decode_sprite,
                                         .width_noun = "Sprite",
                                         .room_place = "the ROM images",
                                         .room_names_offset = true,
                                         .space_name = "the sprite ROMs",
                                         .code_name = "SPRITE"};

// 8x8 characters of 2 bits, 16 bytes each, in a 4096-byte font file. The
// font's width rule speaks of tiles, as the font converter always has.
inline constexpr CellKind character_kind = {.noun = "character",
                                            .plural = "characters",
                                            .space_command = "font",
                                            .cell_size = 8,
                                            .cell_bytes = 16,
                                            .colour_bits = 2,
                                            .space = 4096,
                                            .files = 1,
                                            .first_automatic = 0,
                                            .picture_columns = 16,
                                            .encode = encode_font_char,
                                            .decode = decode_font_char,
                                            .width_noun = "Tile",
                                            .room_place = "the 256-character font file",
                                            .room_names_offset = false,
                                            .space_name = "the font file",
                                            .code_name = "CHARACTER"};

// Every kind, in the order the kit lists them.
inline constexpr std::array<const CellKind*, 3> cell_kinds = {&tile_kind, &sprite_kind,
                                                              &character_kind};

// The tile ROM is the image that the four chips hold.
static_assert(tile_kind.space == chip_image_size);

// The largest space of any kind.
inline constexpr std::size_t largest_space = 1048576;

// The bytes of a cell's pixels: cell_size squared.
constexpr std::size_t cell_pixels(const CellKind& kind) {
    const auto side = static_cast<std::size_t>(kind.cell_size);
    return side * side;
}

// The bytes of one of the files that hold the space.
constexpr std::size_t file_length(const CellKind& kind) {
    return kind.space / kind.files;
}

// The kind whose space is named `command` ("tiles", "sprites", "font"), or
// null.
const CellKind* find_cell_kind(std::string_view command);

} // namespace kit
