// A whole run of an image converter, made as its main makes it, on a fuzzed
// image and a fuzzed ROM preload in the scratch folder.
#pragma once

#include "image.h"

#include <cstdint>
#include <span>

namespace kit_fuzz {

// Stores the cells of the image file at `path` into the ROM image from
// `offset` on; 0 when they are stored, -1 when the run is refused.
using ConvertCells = int (*)(const char* path, std::int64_t offset, kit::Image& image,
                             std::span<std::uint8_t> rom);

struct Converter {
    std::size_t file_size; // bytes of each ROM file
    int files;             // the number of ROM files, 1 or 2
    ConvertCells convert;
};

// Reads a `ConverterInput` from `data`, lays out its files and runs the
// converter: preload, palette name, conversion, outputs. Then checks that a
// refused run changed no file and that an accepted one wrote every ROM file
// whole and the palette file when it was named.
void run_converter(const Converter& converter, std::span<const std::uint8_t> data);

} // namespace kit_fuzz
