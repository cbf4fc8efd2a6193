// Decoding an image file from its bytes: the format is chosen from the
// file's first bytes, never from its name.
#pragma once

#include "image.h"

#include <cstdint>
#include <span>

namespace kit {

enum class ImageStatus {
    decoded,
    cannot_open,     // the file could not be opened
    cannot_read,     // the file could not be read
    not_an_image,    // no signature the kit knows
    invalid_pcx,     // a PCX header the kit cannot take, or a file too short for its palette
    unsupported_pcx, // a PCX layout neither paletted nor 8 bits in 3 or 4 planes
    truncated,       // the pixel data ends before the last line
    too_large,       // the decoded lines would take more than image_byte_limit bytes
    damaged_png,     // a PNG file whose chunks or compressed data are damaged
    out_of_memory,   // the memory to read or decode the file could not be had
};

// What a decode found; `bits` and `planes` describe a refused PCX layout.
struct ImageOutcome {
    ImageStatus status;
    int bits = 0;
    int planes = 0;
};

// Whether the bytes begin as a PNG or PCX file does.
bool has_image_signature(std::span<const std::uint8_t> file);

// Decodes the file's bytes into `image` by the format its first bytes show.
// Prints nothing and never throws: memory that cannot be had is
// out_of_memory.
ImageOutcome decode_image(std::span<const std::uint8_t> file, Image& image);

// Reads the named file whole, in one read, and decodes it. Prints nothing;
// memory that cannot be had is out_of_memory.
ImageOutcome load_image_file(const char* name, Image& image);

} // namespace kit
