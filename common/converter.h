// The steps that the three image converters share. Each step prints its own
// failure message on standard output and returns whether the run goes on.
#pragma once

#include "image.h"
#include "rom_image.h"

#include <cstdint>
#include <span>
#include <string>

namespace kit {

// Preloads each region from its file, in order. A file that does not exist
// leaves its region zero; one that exists but cannot be read stops the run.
bool preload_regions(std::span<const RomRegion> regions, std::span<std::uint8_t> rom);

// Loads the PCX image; an image that cannot be opened, read or decoded, or
// that does not fit the pixel buffer, stops the run.
bool load_image(const char* path, Image& image);

// How one converter encodes a cell.
struct CellFormat {
    int cell_size;              // pixels on a side
    std::size_t bytes_per_cell; // bytes of one encoded cell
    void (*encode)(std::span<const std::uint8_t> cell, std::span<std::uint8_t> out);
};

// Encodes every whole cell of the image in walk order, cell s at byte
// start + s x bytes_per_cell of the ROM image. The caller has checked that
// the cells fit.
void store_cells(const Image& image, const CellFormat& format, std::size_t start,
                 std::span<std::uint8_t> rom);

// Writes the palette file when it is named, then every region in order;
// stops at the first output that fails.
bool write_outputs(const std::string& palette_name, const ImagePalette& palette,
                   std::span<const RomRegion> regions, std::span<const std::uint8_t> rom);

} // namespace kit
