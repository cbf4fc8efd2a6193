// One run of an image converter, the steps the three converters share:
// preload the ROM files, take the palette name, load the image, apply the
// width rule, check the room, store the cells and write the outputs.
#pragma once

#include "cell_kind.h"
#include "converter_options.h"
#include "image.h"
#include "messages.h"
#include "orientation.h"
#include "palette_format.h"
#include "rom_image.h"

#include <cstdint>
#include <span>

namespace kit {

// The files and numbers of one run, as its command line gives them.
struct ConverterRun {
    const char* image_name;
    std::int64_t start;                 // the byte of the ROM space that takes the first cell
    std::span<const RomRegion> regions; // the ROM files, in the order they are written
    const char* palette_name = nullptr; // the palette file to write; none when null
    ConverterOptions options = {};      // which way up, the palette's words, a palette to match
};

// Runs the converter's steps in order; the first that fails prints its
// message and ends the run with nothing written.
RunOutcome run_converter(const CellKind& kind, const ConverterRun& run, Image& image,
                         std::span<std::uint8_t> rom);

// Stores every whole cell of the image in walk order, cell s at byte
// start + s x cell_bytes, the way up `orientation` says. The caller has
// checked the width rule and the room.
void store_cells(const Image& image, const CellKind& kind, Orientation orientation,
                 std::size_t start, std::span<std::uint8_t> rom);

} // namespace kit
