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

// How one converter encodes a cell, and its own messages.
struct CellFormat {
    int cell_size;              // pixels on a side, at most 16
    std::size_t bytes_per_cell; // bytes of one encoded cell
    void (*encode)(std::span<const std::uint8_t> cell, std::span<std::uint8_t> out);
    const char* width_message; // printed when the width is not a multiple of the cell size
    void (*report_no_room)(std::int64_t cells, std::int64_t start); // the cells do not fit
};

// Loads the image, applies the width rule, checks that the cells fit between
// `start` and the end of the ROM image, and encodes every whole cell in walk
// order, cell s at byte start + s x bytes_per_cell. Returns 0 when the cells
// are stored, -1 when the run is refused; nothing is stored then.
int convert_cells(const char* path, const CellFormat& format, std::int64_t start, Image& image,
                  std::span<std::uint8_t> rom);

// Writes the palette file when it is named, then every region in order;
// stops at the first output that fails.
bool write_outputs(const std::string& palette_name, const ImagePalette& palette,
                   std::span<const RomRegion> regions, std::span<const std::uint8_t> rom);

} // namespace kit
