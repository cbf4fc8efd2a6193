// A whole run of an image converter, made as its main makes it, on a fuzzed
// image and a fuzzed ROM preload in the scratch folder.
#pragma once

#include "converter.h"

#include <cstdint>
#include <span>

namespace kit_fuzz {

struct Converter {
    const kit::CellKind* kind; // the cells, their space and its files
    bool takes_offset;         // false: the cells are stored from the first byte on
};

// Reads a `ConverterInput` from `data`, lays out its files and runs the
// converter: preload, palette name, load, width rule, room, store, outputs.
// Then checks that a refused run changed no file and that an accepted one
// wrote every ROM file whole and the palette file exactly when it was named.
void run_whole_conversion(const Converter& converter, std::span<const std::uint8_t> data);

} // namespace kit_fuzz
