// Whether a file already at an output's name is of the output's kind, so
// that a run whose arguments were given in the wrong order is refused
// before it writes anything: a picture, a Tiled file or JSON is never
// written over by ROM data, and a palette file or a palette RAM image only
// replaces a file of its own length.
#pragma once

#include <cstdint>
#include <span>

namespace kit {

// What a run writes to an output.
enum class OutputRole {
    rom_image,         // "a ROM image"
    tile_rom_image,    // "a tile ROM image"
    sprite_rom_image,  // "a sprite ROM image"
    font_file,         // "a font file"
    chip_file,         // "a chip file"
    palette_file,      // "a palette file", 32 bytes
    bank_palettes,     // "a palette file" of one or more banks, of no one length
    palette_ram_image, // "a palette RAM image", 8192 bytes
    map_file,          // "a map file"
    picture,           // "a picture", PNG or PCX
    header_file,       // "a header file"
    objects_file,      // "an objects file"
    depfile,           // "a depfile"
};

// The role's words in the messages, with their article: "a palette file".
const char* role_words(OutputRole role);

// The length every file of the role has; 0 when it has none.
std::int64_t role_length(OutputRole role);

// What a file's first bytes show it to be, of the files the kit reads as
// pictures, Tiled files or JSON.
enum class FileKind { other, png_image, pcx_image, xml_file, json_file };

// The kind's words in the messages: "a PNG image", "an XML file".
const char* kind_words(FileKind kind);

// The kind that the first bytes of a file show: a PNG signature; a PCX
// header (manufacturer 10, a known version, run-length encoding, 1, 2, 4 or
// 8 bits); or text (no control bytes but tab, line feed and carriage
// return) that starts, after a byte order mark and white space, with '<'
// (XML) or with '{' or '[' (JSON).
FileKind kind_of_bytes(std::span<const std::uint8_t> first_bytes);

enum class OutputFit {
    fits,        // no file there, an empty one, or one of the output's kind
    other_kind,  // a picture, a Tiled file or JSON where the output is not one
    wrong_length // a palette file or palette RAM image of another length
};

struct ExistingOutput {
    OutputFit fit;
    FileKind kind;     // what was found, for other_kind
    std::int64_t size; // the file's length, for wrong_length
};

// What is at the name now, judged for the role. A name that holds no file
// to read (not there, a folder, a device, a pipe) fits: its write reports
// its own failure.
ExistingOutput check_existing_output(const char* name, OutputRole role);

// An output of a run, for the check of all of them in turn.
struct PlannedOutput {
    const char* name;
    OutputRole role;
};

} // namespace kit
