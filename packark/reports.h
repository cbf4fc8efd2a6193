// The texts a run writes besides the ROMs: the listing of where each asset
// went, the C and assembler headers of their codes, and the Make rule of the
// outputs and what they are made from.
#pragma once

#include "build.h"
#include "manifest.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace packark {

// One line an asset: its name, its kind, its first and last code, its bytes
// in its space and its image (of a background, then its banks and its map:
// "  banks 2 to 7, map 64x64 in out/level.map"); then one line for each space the run writes,
// of its free ranges on whole cells ("free in the tile ROM: tiles 0 to 15
// (bytes 0 to 511), ...", or "none").
std::string listing(const Manifest& manifest, const Build& build);

// "#define HUD_FIRST_TILE 128" and "#define HUD_TILES 32" for each asset,
// with a palette RAM image "#define HUD_BANK 3", and for a background its
// first bank, its number of banks and its map's width and height in
// entries (LEVEL_FIRST_BANK, LEVEL_BANKS, LEVEL_WIDTH, LEVEL_HEIGHT),
// inside an include guard made from the header's file name.
std::string c_header(const Manifest& manifest, const Build& build);

// "HUD_FIRST_TILE equ 128" and "HUD_TILES equ 32" for each asset, and the
// others as in the C header.
std::string asm_header(const Manifest& manifest, const Build& build);

// A Make rule whose targets are every output but the rule's own file and
// whose prerequisites are the manifest and every file read (`also_read`:
// those a background's Tiled map named), each also given an empty rule so
// that a file taken out of the manifest stops nothing.
std::string make_rule(const Manifest& manifest, std::span<const Output> outputs,
                      std::span<const std::string> also_read);

// One line for each output but the headers and the Make rule, as a list of ROM sets gives a file:
// its name without its folders, its size, its CRC32 and its SHA-1: <rom name="tiles.rom"
// size="524288" crc="1a2b3c4d" sha1="..."/>
std::string checksums(std::span<const Output> outputs, const Build& build);

// A name of the Make rule that Make cannot read whatever the escapes: one
// with a control character, ';' or '='.
struct MakeNameFailure {
    std::string name;
};

// The first such name among the inputs and outputs, if any.
std::optional<MakeNameFailure> name_make_cannot_take(const Manifest& manifest,
                                                     std::span<const Output> outputs,
                                                     std::span<const std::string> also_read);

// A text inside an attribute of XML: '&', '<', '>' and '"' as entities.
std::string xml_text(std::string_view text);

// The CRC32 of the bytes, as zlib and the ROM sets' listings give it.
std::uint32_t crc32_of(std::span<const std::uint8_t> bytes);

// The bytes of a text, to write.
std::vector<std::uint8_t> bytes_of_text(const std::string& text);

} // namespace packark
