// Tiled's map files, as Tiled 1.8 and later save them: a map in XML (.tmx)
// or JSON (.tmj), the kind told by the file's first character, and its
// tileset, embedded or in a file of its own (.tsx or .tsj). The readers take
// what the board can show: an orthogonal map of 8x8 tiles, one tile layer
// (named, or the first one shown, groups searched as Tiled draws them), data as CSV or base64 (with
// or without zlib or gzip compression), and one tileset that draws from one image.
// Beside the tiles they keep the level's data: the properties of the
// tileset's tiles, and the objects of every object layer.
//
// A cell's number (a "global tile ID") is the tileset's first number plus
// the tile's place in the tileset; 0 is an empty cell. Its top bits are
// flips: bit 31 horizontal, bit 30 vertical, bit 29 diagonal (a turn the
// board cannot make). Bit 28 turns a hexagonal map's tile by 120 degrees;
// Tiled keeps it in the cells of other maps too, where it means nothing, so
// it is cleared and ignored.
//
// The readers hold what they read within a bound: a file's values and
// elements are counted while it is parsed, and one that would take more
// than tiled_structure_limit bytes of the parser's own structures, or
// nests deeper than tiled_depth_limit, is refused (too_large), so that
// reading any file takes at most a few times its size and the bound.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kit {

inline constexpr int tiled_tile_size = 8;
inline constexpr std::uint32_t tiled_flip_horizontal = 1u << 31;
inline constexpr std::uint32_t tiled_flip_vertical = 1u << 30;
inline constexpr std::uint32_t tiled_flip_diagonal = 1u << 29;
// Bit 28 marks a turn of a hexagonal map's cell; it is read as part of no
// tile number either.
inline constexpr std::uint32_t tiled_flag_bits = 0xF0000000u;

// The most cells a map may have, as many as the largest picture the kit
// decodes holds.
inline constexpr std::uint64_t tiled_cell_limit = 262144;

// The most bytes the parsers' structures of one file may take (counted as
// each value, key and element is read, by the most each costs), and the
// deepest a JSON file may nest: far more than any map or tileset of the
// board holds.
inline constexpr std::uint64_t tiled_structure_limit = 48u << 20;
inline constexpr int tiled_depth_limit = 64;

// The largest tileset file a map may name: a tileset's tiles, with every
// property Tiled gives them, hold far less.
inline constexpr std::uint64_t tiled_tileset_file_limit = 16u << 20;

// A property Tiled gives one tile of a tileset, its value as text: an
// int's digits, a bool's "true" or "false", a string's characters; any
// other type's value is kept empty.
struct TiledTileProperty {
    std::uint32_t tile = 0; // the tile's place in the tileset
    std::string name;
    std::string type; // "bool", "int", "string", ...
    std::string value;
};

// An object of an object layer, as Tiled saves it: its class (`type` in
// files before Tiled 1.9), its place and size in pixels (a point's size is
// 0) with its layer's and groups' offsets added, so that it counts from
// the map's top left, and its own properties.
struct TiledObject {
    int id = 0;
    std::string type;
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    std::vector<TiledTileProperty> properties; // their `tile` unused
};

struct TiledTileset {
    std::uint32_t first_gid = 1;
    std::string source; // the tileset's own file, relative to the map's; empty when embedded
    std::string image;  // the tileset's image, relative to the file that names it
    int tile_width = 0;
    int tile_height = 0;
    int columns = 0;
    int tile_count = 0;
    int margin = 0;
    int spacing = 0;
    // The colour Tiled draws clear wherever the image holds it (the image's
    // `trans`, a tileset's `transparentcolor`), as 0xRRGGBB; an empty value
    // is none, as Tiled takes it.
    std::optional<std::uint32_t> transparent_colour;
    std::vector<TiledTileProperty> properties; // its tiles' properties, in file order
};

struct TiledMap {
    int width = 0;                    // cells
    int height = 0;                   // cells
    std::vector<std::uint32_t> cells; // width x height numbers, row by row from the top
    TiledTileset tileset;
    std::string layer;                      // the name of the tile layer read
    std::vector<std::string> other_layers;  // the names of the layers not read, in order
    std::vector<TiledObject> objects;       // every object layer's, in the order Tiled draws them
    std::vector<std::string> object_layers; // the names of the object layers, in order
};

enum class TiledStatus {
    read,
    not_tiled,        // neither XML nor JSON
    malformed,        // the XML or JSON does not parse, or a field has the wrong type
    not_a_map,        // the root is not a map (or, for a tileset file, not a tileset)
    not_orthogonal,   // another orientation
    infinite,         // an infinite map, stored in chunks
    wrong_tile_size,  // tiles other than 8x8
    no_tile_layer,    // no tile layer
    no_layer_named,   // no tile layer of the name asked for (the detail)
    layer_offset,     // the tile layer (the detail) is drawn off the map's grid
    layer_parallax,   // the tile layer (the detail) scrolls by parallax factors (the value)
    layer_opacity,    // the tile layer (the detail) is drawn with an opacity (the value) below 1
    layer_tint,       // the tile layer (the detail) is drawn tinted (the value)
    bad_size,         // a width or height below 1, or too many cells
    unknown_encoding, // data neither CSV nor base64, or a compression other than zlib or gzip
    bad_data,         // data that does not decode to width x height numbers
    tileset_count,    // no tileset, or more than one
    no_image,         // a tileset without one image (a collection of images)
    no_orientation,   // a map that names no orientation
    nul_in_name,      // a file name (a tileset's or an image's) that holds a NUL character
    too_large,        // more values or elements than the readers hold, or nested too deep
    out_of_memory,    // the memory to hold the file's values could not be had
};

struct TiledOutcome {
    TiledStatus status = TiledStatus::read;
    std::string detail;  // the value refused, where there is one
    std::string value{}; // of a layer refused: how it is drawn
};

// Whether the bytes begin, after a UTF-8 byte-order mark and blanks, as
// XML ('<') or a JSON object ('{') does.
bool looks_like_xml(std::span<const std::uint8_t> file);
bool looks_like_json(std::span<const std::uint8_t> file);

// Reads a map from the bytes of a .tmx or .tmj file, by its first
// character (after a byte-order mark, which is skipped, as Tiled skips
// it). An external tileset is named in map.tileset.source and left for
// read_tileset. `layer` names the tile layer to read; when empty, the first
// one shown is. Prints nothing and never throws: memory that cannot be had
// is out_of_memory.
TiledOutcome read_tiled_map(std::span<const std::uint8_t> file, TiledMap& map,
                            std::string_view layer = {});

// Reads a tileset file (.tsx or .tsj, by its first character) into
// `tileset`, keeping its first_gid and source. Prints nothing.
TiledOutcome read_tileset(std::span<const std::uint8_t> file, TiledTileset& tileset);

// The two formats apart.
TiledOutcome read_tmx(std::span<const std::uint8_t> file, TiledMap& map,
                      std::string_view layer = {});
TiledOutcome read_tmj(std::span<const std::uint8_t> file, TiledMap& map,
                      std::string_view layer = {});
TiledOutcome read_tsx(std::span<const std::uint8_t> file, TiledTileset& tileset);
TiledOutcome read_tsj(std::span<const std::uint8_t> file, TiledTileset& tileset);

// A layer's data: CSV numbers, or base64 of little-endian 32-bit numbers,
// compressed as `compression` says ("", "zlib" or "gzip"). Exactly `count`
// numbers go into `cells`; a compressed stream must end where the data
// does, with no byte after it.
TiledOutcome decode_csv(std::string_view text, std::size_t count,
                        std::vector<std::uint32_t>& cells);
TiledOutcome decode_base64_cells(std::string_view text, std::string_view compression,
                                 std::size_t count, std::vector<std::uint32_t>& cells);

// A colour as Tiled writes one without alpha, "#RRGGBB" or "RRGGBB" (hex
// digits of either case), into 0xRRGGBB; false for any other text.
bool read_rgb_colour(std::string_view text, std::uint32_t& colour);

// Checks what every map must be, whichever file it came from: the size,
// the cell count and the tileset's tile size (when embedded).
TiledOutcome check_map(const TiledMap& map);
TiledOutcome check_tileset(const TiledTileset& tileset);

} // namespace kit
