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

// A 256-colour file: header, encoded lines, the marker 12 and the 768-byte
// palette. `padded` keeps each line an even number of bytes.
Bytes pcx_256(int width, int height, const Bytes& pixels,
              const std::array<std::uint8_t, 768>& palette, bool padded = false);

// A 16-colour file of four 1-bit planes; `pixels` holds indices 0-15.
// `padded` keeps each plane line an even number of bytes, as most writers do.
Bytes pcx_16(int width, int height, const Bytes& pixels,
             const std::array<std::uint8_t, 48>& colours, bool padded = true);

// A header for a width x height image followed by the given pixel codes.
Bytes pcx_raw(PcxHeader header, int width, int height, const Bytes& codes);

} // namespace testkit
