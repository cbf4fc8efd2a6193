#include "converter.h"

#include "cells.h"
#include "decode.h"
#include "image_messages.h"
#include "lock.h"
#include "messages.h"
#include "palette_file.h"
#include "same_file.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>

namespace kit {

namespace {

constexpr int largest_cell_size = 16;

// A file that does not exist leaves its region zero; one that exists but
// cannot be read stops the run.
bool preload_regions(std::span<const RomRegion> regions, std::span<std::uint8_t> rom) {
    for (const RomRegion& region : regions) {
        const ReadOutcome outcome = rom_load(region, rom);
        if (outcome != ReadOutcome::ok && outcome != ReadOutcome::missing) {
            report(FileMessage::unable_to_read, region.name);
            return false;
        }
    }
    return true;
}

bool load_image(const char* name, Image& image) {
    const ImageOutcome outcome = load_image_file(name, image);
    report_image(outcome, name);
    return outcome.status == ImageStatus::decoded;
}

bool apply_width_rule(const Image& image, const CellFormat& format) {
    if (!width_fits_cells(image, format.cell_size)) {
        std::fputs(format.width_message, stdout);
        return false;
    }
    return true;
}

bool check_room(const Image& image, const CellFormat& format, std::int64_t start,
                std::size_t capacity) {
    const std::int64_t cells = cell_count(image, format.cell_size);
    if (!cells_fit(cells, start, format.bytes_per_cell, capacity)) {
        format.report_no_room(cells, start);
        return false;
    }
    return true;
}

// Writes the palette file when it is named, then every region in order;
// stops at the first output that fails.
bool write_outputs(const std::string& palette_name, const ImagePalette& palette,
                   std::span<const RomRegion> regions, std::span<const std::uint8_t> rom) {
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

// The line that ends a run: where the cells went and where the next may go.
void report_stored(const CellFormat& format, std::int64_t cells, std::int64_t start) {
    if (cells == 0) {
        std::printf("Stored no %s.\n", format.cells_noun);
        return;
    }
    const auto end = start + cells * static_cast<std::int64_t>(format.bytes_per_cell);
    std::printf("Stored %lld %s in bytes %lld to %lld; the next free byte is %lld.\n",
                static_cast<long long>(cells), cells == 1 ? format.cell_noun : format.cells_noun,
                static_cast<long long>(start), static_cast<long long>(end - 1),
                static_cast<long long>(end));
}

using RunFileList = std::array<RunFile, most_locked_files + 2>;
using NameList = std::array<const char*, most_locked_files>;

// The run's files in argument order: the image, the ROM files, the palette
// file when one is named.
std::span<const RunFile> list_files(const ConverterRun& run, RunFileList& files) {
    std::size_t count = 0;
    files[count++] = {run.image_name, FileRole::input};
    for (const RomRegion& region : run.regions) {
        files[count++] = {region.name, FileRole::output};
    }
    if (run.argc > run.palette_position) {
        files[count++] = {run.argv[run.palette_position], FileRole::output};
    }
    return std::span(files).first(count);
}

std::span<const char* const> list_region_names(std::span<const RomRegion> regions,
                                               NameList& names) {
    std::transform(regions.begin(), regions.end(), names.begin(),
                   [](const RomRegion& region) { return region.name; });
    return std::span(names).first(regions.size());
}

} // namespace

void store_cells(const Image& image, const CellFormat& format, std::size_t start,
                 std::span<std::uint8_t> rom) {
    std::array<std::uint8_t, largest_cell_size * largest_cell_size> buffer{};
    const auto side = static_cast<std::size_t>(format.cell_size);
    const std::span<std::uint8_t> cell = std::span(buffer).first(side * side);
    std::size_t destination = start;
    for_each_cell(image, format.cell_size, cell, [&](std::span<const std::uint8_t> pixels) {
        format.encode(pixels, rom.subspan(destination, format.bytes_per_cell));
        destination += format.bytes_per_cell;
    });
}

int run_converter(const CellFormat& format, const ConverterRun& run, Image& image,
                  std::span<std::uint8_t> rom) {
    if (format.cell_size < 1 || format.cell_size > largest_cell_size ||
        run.regions.size() > most_locked_files) {
        return 1;
    }
    RunFileList files;
    if (!reported_distinct_files(list_files(run, files))) {
        return 1;
    }
    // The ROM files stay locked from before their preload until their new
    // content is in place, so that runs on one ROM image take turns.
    NameList names;
    FileLocks locks;
    if (!reported_lock(lock_for_update(list_region_names(run.regions, names), locks)) ||
        !preload_regions(run.regions, rom)) {
        return 1;
    }
    const std::string palette_name = take_palette_name(run.argc, run.argv, run.palette_position);
    if (!load_image(run.image_name, image) || !apply_width_rule(image, format) ||
        !check_room(image, format, run.start, rom.size())) {
        return 1;
    }
    store_cells(image, format, static_cast<std::size_t>(run.start), rom);
    if (!write_outputs(palette_name, image.palette, run.regions, rom)) {
        return 1;
    }
    report_stored(format, cell_count(image, format.cell_size), run.start);
    return 0;
}

} // namespace kit
