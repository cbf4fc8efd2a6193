// Reading a palette whose order fixes an image's indices, from the bytes of
// its file. The kind is told by the content, never by the name:
//
//   GIMP     text whose first line is "GIMP Palette"; then "Name:" and
//            "Columns:" lines, comments from '#', blank lines, and one colour
//            a line: red, green and blue from 0 to 255, then any name
//   JASC     text: "JASC-PAL", a version line, the number of colours (1 to
//            256), then one "red green blue" line a colour
//   image    a PNG or PCX image of indices; its palette, as many entries as
//            the file defines
//   palette  any other file of exactly 32 bytes: a palette file of the kit,
//            sixteen words in the given palette format
#pragma once

#include "decode.h"
#include "palette_format.h"

#include <array>
#include <cstdint>
#include <span>

namespace kit {

inline constexpr int most_palette_colours = 256;

// The colours of a palette in its order, at 8 bits a channel.
struct PaletteColours {
    std::array<Rgb, most_palette_colours> colours{};
    int count = 0;
};

enum class PaletteSourceStatus {
    read,
    unknown_kind,     // none of the kinds above
    invalid_text,     // a GIMP or JASC palette with a fault at `line`
    too_many_colours, // a GIMP palette of more than 256 colours
    image_failed,     // a PNG or PCX image that does not decode (`image`)
    image_of_colours, // a PNG or PCX image of colours, which has no palette
};

struct PaletteSourceOutcome {
    PaletteSourceStatus status = PaletteSourceStatus::read;
    int line = 0;          // the faulty line, counted from 1
    const char* kind = ""; // "GIMP" or "JASC" for invalid_text
    ImageOutcome image{ImageStatus::decoded};
};

// Reads the palette of a file held in memory. Prints nothing.
PaletteSourceOutcome read_palette_source(std::span<const std::uint8_t> file, PaletteFormat format,
                                         PaletteColours& palette);

} // namespace kit
