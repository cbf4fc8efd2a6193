// Writing PCX files for tests: every header field can be set, the pixel data
// can be encoded as a writer would or given as raw codes.
#pragma once

#include "files.h"

#include <array>
#include <cstdint>

namespace testkit {

struct PcxHeader {
    std::uint8_t manufacturer = 10;
    std::uint8_t version = 5;
    std::uint8_t encoding = 1;
    std::uint8_t bits_per_pixel = 8;
    std::uint16_t left = 0;
    std::uint16_t top = 0;
    std::uint16_t right = 0;
    std::uint16_t bottom = 0;
    std::array<std::uint8_t, 48> colours{}; // the 16-colour palette in the header
    std::uint8_t planes = 1;
    std::uint16_t bytes_per_line = 0;
};

Bytes header_bytes(const PcxHeader& header);

// Run-length codes for one plane line, as PCX writers store it.
Bytes encode_runs(const Bytes& line);

// A 256-colour palette in which every colour differs from the others at 4
// bits a channel (so within every bank of 16 too).
std::array<std::uint8_t, 768> distinct_palette();

// A 256-colour file: header, encoded lines, the marker 12 and the 768-byte
// palette. `padded` keeps each line an even number of bytes.
Bytes pcx_256(int width, int height, const Bytes& pixels,
              const std::array<std::uint8_t, 768>& palette, bool padded = false);

// A 16-colour file of four 1-bit planes; `pixels` holds indices 0-15.
// `padded` keeps each plane line an even number of bytes, as most writers do.
Bytes pcx_16(int width, int height, const Bytes& pixels,
             const std::array<std::uint8_t, 48>& colours, bool padded = true);

// A paletted layout: `bits` bits a pixel in each of `planes` planes.
struct PcxLayout {
    int bits;
    int planes;
};

// Bytes of a plane line that carry the pixels of a line `width` pixels wide.
std::size_t pcx_needed_bytes(PcxLayout layout, int width);

// A file of any layout, as a writer stores it: plane p of each line holds
// bits p x bits onwards of every index, the leftmost pixel in the high bits
// of a byte; each plane line is `bytes_per_line` bytes (at least the needed
// ones, zero padding after them), run-length encoded on its own. Layouts of
// up to 16 colours carry the palette's first 16 colours in the header; the
// 8-bit layout ends with the marker 12 and all 768 bytes of `palette`.
Bytes pcx_file(PcxLayout layout, int width, int height, const Bytes& pixels,
               const std::array<std::uint8_t, 768>& palette, std::uint16_t bytes_per_line);

// A header for a width x height image followed by the given pixel codes.
Bytes pcx_raw(PcxHeader header, int width, int height, const Bytes& codes);

} // namespace testkit
