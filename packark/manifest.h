// The manifest of a game's graphics set: which images go into which ROM, at
// which byte or wherever there is room, with their palettes, the maps that
// point at them and the headers of their codes. It is a TOML file; every key
// it may hold is known, so that a misspelt one is refused rather than
// ignored.
#pragma once

#include "access.h"
#include "background_settings.h"
#include "board.h"
#include "cell_kind.h"
#include "object_cut.h"
#include "orientation.h"
#include "palette_format.h"
#include "profile.h"
#include "tile_dedup.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace packark {

// The kind of an asset's cells: an entry of kit::cell_kinds.
using AssetKind = const kit::CellKind*;

// The place of a kind in kit::cell_kinds.
std::size_t kind_index(AssetKind kind);

// One image laid into the space of its kind.
struct Asset {
    AssetKind kind = &kit::tile_kind;
    std::string name;
    std::string image;              // the image file, as the program opens it
    std::optional<std::int64_t> at; // the byte of its first cell; none: wherever there is room
    std::string palette;            // the palette file to write, or empty
    std::string palette_from;       // the palette that fixes the image's indices, or empty
    std::optional<int> bank;        // the palette RAM bank (of a background, the first of its
                                    // run); none: the first free one
    std::uint32_t line = 0;         // where the asset's table starts
    // Of a background's tiles: its index among the manifest's backgrounds,
    // whose `image` is the picture or the Tiled map.
    std::optional<std::size_t> background{};
    std::size_t chip = 0; // of a tile asset with a profile: which tile-layer chip, from 0
    // Of a tile asset or a background: whether its tiles are shared with
    // the others of its space (a background's tile that one of them holds
    // is not stored again), and a background's banks with the assets' before.
    bool share = true;
    // Of an object's sprites: its index among the manifest's objects, whose
    // `image` is the sheet.
    std::optional<std::size_t> object{};
};

// A background: a picture or a Tiled map made into unique tiles (its asset,
// among the tile assets), a run of colour banks and a tile-layer map.
struct Background {
    std::string output;  // the layer map to write
    std::string palette; // the palette RAM image of its banks alone, or empty
    kit::MapLayout layout = kit::MapLayout::picture;
    kit::Dedup dedup = kit::Dedup::flips;
    bool pack = false;
    int most_banks = kit::palette_banks;
    std::optional<std::uint16_t> blank; // the code of empty cells; none: a clear tile
    std::string layer; // a Tiled map's tile layer to convert; empty: the first one shown
    // Or several tile layers of the map, each made into a map of its own
    // (`output` the first layer's, `more_outputs` the others'), all of them
    // showing one run of tiles and banks.
    std::vector<std::string> layers;
    std::vector<std::string> more_outputs;
    std::string attributes;                     // the attributes file to write, or empty
    std::string property;                       // the tile property it holds, a byte a cell
    std::string objects;                        // the objects file to write, or empty
    std::vector<std::string> object_types;      // numbered from 1 in the objects file
    std::vector<std::string> object_properties; // at most 3, a word each
};

// An object: a sheet's frames cut into 16 x 16 parts on unique sprites
// (its asset, among the sprite assets), a run of colour banks and the
// Objects file of the frames' sprite entries.
struct ObjectTable {
    std::string output;                       // the Objects file
    std::string frames;                       // Aseprite's JSON of the frames, or empty
    std::optional<kit::objects::Point> frame; // a grid of frames of this size; none with
                                              // `frames` or for the whole sheet one frame
    kit::objects::CutSettings settings;       // its bank and way up are the set's
};

// The banks of palette RAM: the tile layers and the sprites choose among
// 256, the text layer (the font) among the first 64.
using kit::palette_banks;
using kit::text_layer_banks;

// The files of a kind's space: none when the manifest has no table of the
// kind, else one name for each of its files. A kind of one image (the font)
// has it as the last of the manifest's assets.
struct SpaceFiles {
    std::vector<std::string> files;
    std::vector<std::string> base; // none, or one file for each, to start from
};

// What a map adds to the low byte of its tile words: a number, already
// taken modulo 256, or the first code of the asset named.
struct MapOffset {
    std::uint8_t number = 0;
    std::string asset; // empty: the number
};

struct TileMap {
    std::string source; // the Gridwright map
    std::string output; // the tile-word file
    MapOffset offset;
    std::uint32_t line = 0;
};

// The palette RAM image, every asset's palette in its bank; `file` is empty
// when the manifest has no [palette] table.
struct PaletteRam {
    std::string file;
    std::uint32_t line = 0;
};

// A text-layer map of 64 x 64 entries: a picture's cells, or lines of text,
// shown by the set's font from the cell `at` on, the rest clear.
struct TextLine {
    std::string text;          // as the manifest gives it
    std::u32string characters; // its characters, one a cell
    std::uint32_t line = 0;    // where its string stands in the manifest
    std::uint32_t column = 0;  // of its opening quote
};
struct TextTable {
    std::string output;          // the text-layer map file
    std::string picture;         // a picture of the font's characters, or empty
    std::vector<TextLine> lines; // else the lines of text, from the top
    std::optional<int> bank;     // the colour of its entries; none: "auto"
    int column = 0;              // `at`: where its top-left cell goes
    int row = 0;
    int ascii = 32;         // the ASCII code the font's first character shows
    std::u32string charset; // or, when not empty, the characters the font's show in order
    std::uint32_t line = 0;
};

struct HeaderFiles {
    std::string c;         // C #defines, or empty
    std::string assembler; // 68000 assembler equates, or empty
};

struct Manifest {
    std::string name;               // the manifest file, as given
    std::string text;               // its text, as the run read it once
    std::optional<Profile> profile; // the board, whose chip files are the outputs
    std::string chips_folder;       // with a profile: the folder of its chip files
    int rotation = 0;               // 270: the monitor is turned, and the art drawn as it shows it
    kit::Orientation orientation = kit::Orientation::flipped;
    kit::PaletteFormat palette_format = kit::PaletteFormat::rgbx444;
    std::vector<Asset> assets; // the assets of each kind in turn: the tile assets in order,
                               // then the backgrounds' tiles, then the sprites, then the
                               // objects' sprites, then the font's
    std::vector<Background> backgrounds;
    std::vector<ObjectTable> objects;
    std::array<SpaceFiles, kit::cell_kinds.size()> spaces; // per kind of kit::cell_kinds
    std::vector<std::string> chips; // none, or the tile ROM's four chip files: odd 1, even 1,
                                    // odd 2, even 2
    std::vector<TileMap> maps;
    std::vector<TextTable> texts;
    PaletteRam palette;
    HeaderFiles header;
};

enum class ManifestProblem {
    syntax,           // the text is not TOML: `subject` holds the parser's description,
                      // `column` where it stopped
    unknown_key,      // `subject` is not a key of table `other`; `nearest` the key one
                      // edit away, if any
    wrong_type,       // `subject` must be `other`
    missing_key,      // table `other` lacks `subject`
    empty_value,      // `subject` is an empty string
    bad_name,         // `subject` breaks the rule of asset names
    duplicate_name,   // `subject` already names the asset on `other_line`
    bad_at,           // `subject` is neither "auto" nor a byte offset
    bad_offset,       // `subject` is neither a number nor an asset's name
    bad_word,         // `subject` is not one of the words `other` lists
    bad_bank,         // `subject` is not a bank from 0 to `other_line` - 1
    bad_number,       // `subject` is not `other` ("a tile code from 0 to 65535")
    no_tile_rom,      // a background stands in a manifest without a [tiles] table
    header_clash,     // `subject` and `other` give one name in the header
    not_ascii,        // a character that is not ASCII stands outside strings and comments
    not_ascii_escape, // a character that is not ASCII follows a backslash in a multi-line string
    bad_table_name,   // a table's name starts with neither a key nor a quote
    too_many_items,   // the manifest holds more tables, lists and keys than a manifest may
    bad_chips,        // the chips of region `subject` break rule `other`
    bad_chip_name,    // `subject` is not a plain file name for a chip
    unknown_profile,  // `subject` names no profile of the kit
    bad_profile,      // the kit's profile `subject` is refused: `other` says why
    with_profile,     // `subject` has no place in a manifest with a profile
    custom_alone,     // a [custom] table without profile = "custom"
    no_sprite_roms,   // an object stands in a manifest without a [sprites] table
    frame_and_frames, // an object gives both `frame` and `frames`
    layer_and_layers, // a background gives both `layer` and `layers`
    two_outputs,      // a background gives both `output` and `outputs`
    outputs_alone,    // a background gives `outputs` without `layers`
    time_cut_short,   // a date's time of one digit, at `column`
    picture_lines,    // a [[text]] gives both `picture` and `lines`
    ascii_charset,    // a [[text]] gives both `ascii` and `charset`
    line_past_layer,  // the line `subject` from column `other_line` passes the layer's edge
    lines_past_layer, // `subject` lines from row `other_line` pass the layer's last row
    turned_text,      // a [[text]] stands in a manifest whose art is turned (rotate = 270)
};

// The files of the manifest for the space of `kind`.
const SpaceFiles& files_of(const Manifest& manifest, AssetKind kind);

// Whether a profile's chips hold the space of `kind` (the tile layers' and
// the sprites'); the other kinds keep their own files with a profile.
bool in_profile_chips(AssetKind kind);

struct ManifestError {
    ManifestProblem problem = ManifestProblem::syntax;
    std::uint32_t line = 0;
    std::string subject;
    std::string other{};
    std::uint32_t other_line = 0;
    std::uint32_t column = 0;
    std::string nearest{};
    bool manifest_key = false; // an unknown key of a table that is a key of the manifest's own
};

// Reads the manifest's text. File names are taken relative to the folder of
// the manifest `name`. On a refusal, the error of the earliest line.
std::optional<ManifestError> read_manifest(std::string_view text, const std::string& name,
                                           Manifest& manifest);

// The most bytes a manifest file may hold: far more than any game's set
// needs, and little enough that reading the largest stays within about 20
// times its size in memory.
inline constexpr std::uint64_t manifest_byte_limit = 1048576;

struct ManifestRead {
    kit::ReadOutcome outcome;           // how reading the file went
    std::optional<ManifestError> error; // when it was read: why its text was refused
    bool out_of_memory = false;         // the memory to read it could not be had
};

// Reads the named manifest file whole, then its text.
ManifestRead read_manifest_file(const std::string& name, Manifest& manifest);

// The one-line message for a refused manifest, ending in a line feed.
std::string describe(const ManifestError& error, std::string_view manifest_name);

// The name of an asset in a header: upper case, '-' as '_' ("hud-1" is HUD_1).
std::string header_identifier(std::string_view name);

} // namespace packark
