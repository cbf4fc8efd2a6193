// The manifest of a game's graphics set: which images go into which ROM, at
// which byte or wherever there is room, with their palettes, the maps that
// point at them and the headers of their codes. It is a TOML file; every key
// it may hold is known, so that a misspelt one is refused rather than
// ignored.
#pragma once

#include "access.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace packark {

enum class AssetKind { tile, sprite, character };

// One image laid into one of the three spaces.
struct Asset {
    AssetKind kind = AssetKind::tile;
    std::string name;
    std::string image;              // the image file, as the program opens it
    std::optional<std::int64_t> at; // the byte of its first cell; none: wherever there is room
    std::string palette;            // the palette file to write, or empty
    std::uint32_t line = 0;         // where the asset's table starts
};

// The tile ROM; `rom` is empty when the manifest has no tiles.
struct TileRom {
    std::string rom;
    std::string base;               // the file to start from, or empty for zeros
    std::vector<std::string> chips; // none, or the four chip files: odd 1, even 1, odd 2, even 2
};

// The two sprite ROMs; none when the manifest has no sprites.
struct SpriteRoms {
    std::vector<std::string> roms;
    std::vector<std::string> base; // none, or one file for each ROM
};

// The font file; `file` is empty when the manifest has no font. Its one
// image is the last of the manifest's assets.
struct FontFile {
    std::string file;
    std::string base;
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

struct HeaderFiles {
    std::string c;         // C #defines, or empty
    std::string assembler; // 68000 assembler equates, or empty
};

struct Manifest {
    std::string name;          // the manifest file, as given
    std::vector<Asset> assets; // the tile assets in order, then the sprites, then the font's
    TileRom tiles;
    SpriteRoms sprites;
    FontFile font;
    std::vector<TileMap> maps;
    HeaderFiles header;
};

enum class ManifestProblem {
    syntax,           // the text is not TOML: `subject` holds the parser's description
    unknown_key,      // `subject` is not a key of table `other`
    wrong_type,       // `subject` must be `other`
    missing_key,      // table `other` lacks `subject`
    empty_value,      // `subject` is an empty string
    bad_name,         // `subject` breaks the rule of asset names
    duplicate_name,   // `subject` already names the asset on `other_line`
    bad_at,           // `subject` is neither "auto" nor a byte offset
    bad_offset,       // `subject` is neither a number nor an asset's name
    header_clash,     // `subject` and `other` give one name in the header
    not_ascii,        // a character that is not ASCII stands outside strings and comments
    not_ascii_escape, // a character that is not ASCII follows a backslash in a multi-line string
};

struct ManifestError {
    ManifestProblem problem = ManifestProblem::syntax;
    std::uint32_t line = 0;
    std::string subject;
    std::string other{};
    std::uint32_t other_line = 0;
};

// Reads the manifest's text. File names are taken relative to the folder of
// the manifest `name`. On a refusal, the error of the earliest line.
std::optional<ManifestError> read_manifest(std::string_view text, const std::string& name,
                                           Manifest& manifest);

// The most bytes a manifest file may hold.
inline constexpr std::uint64_t manifest_byte_limit = 16777216;

struct ManifestRead {
    kit::ReadOutcome outcome;           // how reading the file went
    std::optional<ManifestError> error; // when it was read: why its text was refused
};

// Reads the named manifest file whole, then its text.
ManifestRead read_manifest_file(const std::string& name, Manifest& manifest);

// The one-line message for a refused manifest, ending in a line feed.
std::string describe(const ManifestError& error, std::string_view manifest_name);

// The name of an asset in a header: upper case, '-' as '_' ("hud-1" is HUD_1).
std::string header_identifier(std::string_view name);

} // namespace packark
