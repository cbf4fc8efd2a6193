/*
 * Carries a conversion from the input files to the output files through one ROM image in memory.
 * Regions are preloaded first, since cells encoded afterwards overwrite only their own bytes and
 * the rest of the preloaded data stays; the outputs are written last from the result.
 */
#include "converter.h"

#include "cells.h"
#include "palette_file.h"
#include "pcx.h"

#include <array>
#include <cstdio>

namespace kit {

bool preload_regions(std::span<const RomRegion> regions, std::span<std::uint8_t> rom) {
    for (const RomRegion& region : regions) {
        // Only a failed read stops the loop; regions loaded before it stay in the ROM image.
        if (rom_load(region, rom) == ReadOutcome::failed) {
            report(FileMessage::unable_to_read, region.name);
            return false;
        }
    }
    return true;
}

bool load_image(const char* path, Image& image) {
    switch (load_pcx(path, image)) {
    case PcxLoad::loaded:
        return true;
    case PcxLoad::cannot_open:
        report(FileMessage::unable_to_open, path);
        return false;
    case PcxLoad::read_error:
        report(FileMessage::unable_to_read, path);
        return false;
    case PcxLoad::not_pcx:
        std::printf("%s is not a 16-colour or 256-colour PCX image.\n", path);
        return false;
    case PcxLoad::too_large:
        std::printf("%s is too large (at most %zu pixels).\n", path, image_pixel_capacity);
        return false;
    }
    return false;
}

namespace {

constexpr int largest_cell_size = 16;

void store_cells(const Image& image, const CellFormat& format, std::size_t start,
                 std::span<std::uint8_t> rom) {
    // One buffer sized for the largest cell serves every cell; cells of 8 pixels use its first 64
    // bytes.
    std::array<std::uint8_t, largest_cell_size * largest_cell_size> buffer{};
    const auto side = static_cast<std::size_t>(format.cell_size);
    const std::span<std::uint8_t> cell = std::span(buffer).first(side * side);
    std::size_t destination = start;
    // With start 256 and 32 bytes a cell, the third cell lands at 320. subspan checks no bounds,
    // so the caller must have made sure of the room.
    for_each_cell(image, format.cell_size, cell, [&](std::span<const std::uint8_t> pixels) {
        format.encode(pixels, rom.subspan(destination, format.bytes_per_cell));
        destination += format.bytes_per_cell;
    });
}

} // namespace

int convert_cells(const char* path, const CellFormat& format, std::int64_t start, Image& image,
                  std::span<std::uint8_t> rom) {
    // The cell size is tested first because store_cells takes side x side bytes from a fixed
    // buffer; a bad size also skips the load.
    if (format.cell_size < 1 || format.cell_size > largest_cell_size || !load_image(path, image)) {
        return -1;
    }
    if (!width_fits_cells(image, format.cell_size)) {
        std::fputs(format.width_message, stdout);
        return -1;
    }
    const std::int64_t cells = cell_count(image, format.cell_size);
    // The last check before anything is stored, so a refusal leaves the ROM image as it was.
    if (!cells_fit(cells, start, format.bytes_per_cell, rom.size())) {
        format.report_no_room(cells, start);
        return -1;
    }
    store_cells(image, format, static_cast<std::size_t>(start), rom);
    return 0;
}

bool write_outputs(const std::string& palette_name, const ImagePalette& palette,
                   std::span<const RomRegion> regions, std::span<const std::uint8_t> rom) {
    // An empty name skips the palette. Files already written stay when a later one fails.
    if (!palette_name.empty() &&
        !reported_write(write_palette_file(palette_name, palette), palette_name)) {
        return false;
    }
    for (const RomRegion& region : regions) {
        if (!reported_write(rom_save(region, rom), region.name)) {
            return false;
        }
    }
    return true;
}

} // namespace kit
