// The registry of the kinds of cell the board draws: what a cell is, the
// space that holds the cells and its files, and the codec that turns a cell
// of palette indices into its bytes and back. The converters, viewark and
// packark all read it; a new kind of cell is one codec file and one entry.
#pragma once

#include "board.h"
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

// A file of a space, as a command line names it: "Rom1", and what it is.
struct FileWord {
    const char* name;
    const char* description;
};

// The converter of a kind, as its help shows it: the program, the banner it
// prints first, its usage line, whether an offset comes first, and one line
// on each positional argument before the optional palette file.
struct ConverterWords {
    const char* program; // "chipark", as its executable and man page are called
    const char* banner;  // "PCX to Taito F2 tile converter.\n"
    const char* usage;   // "Command syntax is: Chipark Offset Infile Rom [Palette]"
    bool takes_offset;
    std::array<const char*, 4> argument_lines; // the lines in order, then nulls
};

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
    const char* file_noun;  // "tile ROM image", one of the files as messages name it
    // viewark's subcommand of the space: what it draws and the files it reads
    const char* view_description;
    std::array<FileWord, 2> file_words; // the first `files` of them
    // The kind's converter; null for a kind that has none.
    const ConverterWords* converter = nullptr;
    // packark's manifest: the table of the kind is named space_command
    // ([tiles]); `files_key` names its files there, one name, or a list of
    // `files` names. A kind of one image holds it in that table, at byte 0,
    // where other kinds list theirs as [[tiles.asset]] tables.
    const char* files_key = "rom";
    bool one_image = false;
    int banks = palette_banks; // the palette RAM banks a cell's colour number can name
};

// The converters of the kinds.
inline constexpr ConverterWords tile_converter = {
    "chipark",
    "PCX to Taito F2 tile converter.\n",
    "Command syntax is: Chipark Offset Infile Rom [Palette]",
    true,
    {"Offset   the byte of the ROM image that takes the first tile (decimal, or hex after 0x)",
     "Infile   the image: a PCX or PNG file whose width is a multiple of 8",
     "Rom      the 524,288-byte tile ROM image to update; a missing one starts as zeros"}};

inline constexpr ConverterWords sprite_converter = {
    "blitark",
    "PCX to Taito F2 sprite converter.\n",
    "Command syntax is: Blitark Offset Infile Rom1 Rom2 [Palette]",
    true,
    {"Offset   the byte of the 1 MB sprite space for the first sprite (decimal, or hex after 0x)",
     "Infile   the image: a PCX or PNG file whose width is a multiple of 16",
     "Rom1     the 524,288-byte ROM image of the space's first half; a missing one starts as zeros",
     "Rom2     the 524,288-byte ROM image of the space's second half; likewise"}};

inline constexpr ConverterWords character_converter = {
    "runark",
    "PCX to Taito F2 font converter.\n",
    "Command syntax is: Runark Infile OutFile [Palette]",
    false,
    {"Infile   the image: a PCX or PNG file, width a multiple of 8, at most 256 characters",
     "OutFile  the 4,096-byte font file to update; a missing one starts as zeros"}};

// 8x8 tiles of 4 bits, 32 bytes each, in one 512 KB tile ROM image.
inline constexpr CellKind tile_kind = {
    .noun = "tile",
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
    .code_name = "TILE",
    .file_noun = "tile ROM image",
    .view_description = "Draws the 8x8 tiles of a 512 KB tile ROM image, as "
                        "chipark stores them.",
    .file_words = {{{"Rom", "the tile ROM image (524,288 bytes)"}}},
    .converter = &tile_converter};

// 16x16 sprites of 4 bits, 128 bytes each, in the 1 MB space of two 512 KB
// sprite ROM images. Sprite code 0 is never drawn, so automatic placement starts at code 1.
inline constexpr CellKind sprite_kind = {
    .noun = "sprite",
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
    .code_name = "SPRITE",
    .file_noun = "sprite ROM image",
    .view_description = "Draws the 16x16 sprites of the 1 MB space of two 512 "
                        "KB sprite ROM images, as blitark stores them.",
    .file_words = {{{"Rom1", "the ROM image of bytes 0 to 524,287"},
                    {"Rom2", "the ROM image of bytes 524,288 to "
                             "1,048,575"}}},
    .converter = &sprite_converter,
    .files_key = "roms"};

// 8x8 characters of 2 bits, 16 bytes each, in a 4096-byte font file. The
// font's width rule speaks of tiles, as the font converter always has.
inline constexpr CellKind character_kind = {
    .noun = "character",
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
    .code_name = "CHARACTER",
    .file_noun = "font file",
    .view_description = "Draws the 8x8 characters of a 4096-byte font file, "
                        "as runark stores them.",
    .file_words = {{{"Fontfile", "the font file (256 characters)"}}},
    .converter = &character_converter,
    .files_key = "file",
    .one_image = true,
    .banks = text_layer_banks};

// Every kind, in the order the kit lists them.
inline constexpr std::array cell_kinds = {&tile_kind, &sprite_kind, &character_kind};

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
