#include "converter.h"

#include "cells.h"
#include "converter_messages.h"
#include "decode.h"
#include "image_messages.h"
#include "indexing.h"
#include "lock.h"
#include "messages.h"
#include "output_set.h"
#include "palette_file.h"
#include "run_files.h"
#include "same_file.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <vector>

namespace kit {

namespace {

// A file that does not exist leaves its region zero; one that exists but
// cannot be read, or holds more than its region, stops the run.
bool preload_regions(std::span<const RomRegion> regions, std::span<std::uint8_t> rom) {
    for (const RomRegion& region : regions) {
        if (report_failure(load_rom_region(region, rom), region)) {
            return false;
        }
    }
    return true;
}

// The palette file's name, or an empty name when none is given; an empty
// argument is said to save no palette.
std::string take_palette_name(const char* given) {
    if (given == nullptr) {
        return {};
    }
    std::string name = given;
    if (name.empty()) {
        report_palette_not_saved();
    }
    return name;
}

// Decodes the image and gives its pixels their indices.
bool load_image(const ConverterRun& run, const CellKind& kind, Image& image) {
    if (report_failure(load_image_file(run.image_name, image), run.image_name)) {
        return false;
    }
    const IndexRule rule = {run.options.palette_format, 1 << kind.colour_bits,
                            run.options.palette_from};
    IndexNotes notes;
    if (report_failure(index_image(image, rule, &notes), run.image_name)) {
        return false;
    }
    if (!run.options.quiet) {
        report_notes(notes, run.image_name);
    }
    return true;
}

bool apply_width_rule(const Image& image, const CellKind& kind) {
    if (!width_fits_cells(image, kind.cell_size)) {
        report_width_rule(kind);
        return false;
    }
    return true;
}

bool check_room(const Image& image, const CellKind& kind, std::int64_t start,
                std::size_t capacity) {
    const std::int64_t cells = cell_count(image, kind.cell_size);
    if (!cells_fit(cells, start, kind.cell_bytes, capacity)) {
        report_no_room(kind, cells, start);
        return false;
    }
    return true;
}

// Writes the palette file when it is named and every region as one set (see
// output_set.h); the first output that fails, in that order, is reported.
// The locks are let go once the files are in place, before a device or a
// pipe is written.
bool write_outputs(const std::string& palette_name, const ImagePalette& palette,
                   PaletteFormat format, std::span<const RomRegion> regions,
                   std::span<const std::uint8_t> rom, FileLocks& locks) {
    OutputSet set;
    const PaletteFile palette_bytes = palette_file_bytes(palette, format);
    std::array<const char*, most_locked_files + 1> staged{};
    std::size_t count = 0;
    if (!palette_name.empty()) {
        if (report_failure(set.stage(palette_name.c_str(), palette_bytes), palette_name)) {
            return false;
        }
        staged[count++] = palette_name.c_str();
    }
    for (const RomRegion& region : regions) {
        if (report_failure(set.stage(region.name, rom.subspan(region.first, region.length)),
                           region.name)) {
            return false;
        }
        staged[count++] = region.name;
    }
    const SetOutcome committed = set.commit(&locks);
    return !report_failure(committed.outcome, staged[committed.failed]);
}

using RunFileList = std::array<RunFile, most_locked_files + 3>;
using NameList = std::array<const char*, most_locked_files>;

// The run's files: the palette that fixes the indices when one is named, the
// image, the ROM files, the palette file when one is named.
std::span<const RunFile> list_files(const ConverterRun& run, RunFileList& files) {
    std::size_t count = 0;
    if (run.options.palette_from != nullptr) {
        files[count++] = {run.options.palette_from, FileRole::input};
    }
    files[count++] = {run.image_name, FileRole::input};
    for (const RomRegion& region : run.regions) {
        files[count++] = {region.name, FileRole::output};
    }
    if (run.palette_name != nullptr) {
        files[count++] = {run.palette_name, FileRole::output};
    }
    return std::span(files).first(count);
}

std::span<const char* const> list_region_names(std::span<const RomRegion> regions,
                                               NameList& names) {
    std::transform(regions.begin(), regions.end(), names.begin(),
                   [](const RomRegion& region) { return region.name; });
    return std::span(names).first(regions.size());
}

// The outputs that are already there and not of their kind: the ROM files
// as the kind's files, the palette file as one.
bool report_foreign_outputs(const CellKind& kind, const ConverterRun& run) {
    std::array<PlannedOutput, most_locked_files + 1> outputs{};
    std::size_t count = 0;
    for (const RomRegion& region : run.regions) {
        outputs[count++] = {region.name, region_role(kind)};
    }
    if (run.palette_name != nullptr) {
        outputs[count++] = {run.palette_name, OutputRole::palette_file};
    }
    return report_foreign_output(std::span(outputs).first(count));
}

} // namespace

void store_cells(const Image& image, const CellKind& kind, Orientation orientation,
                 std::size_t start, std::span<std::uint8_t> rom) {
    std::array<std::uint8_t, largest_cell_pixels> buffer{};
    const std::span<std::uint8_t> cell = std::span(buffer).first(cell_pixels(kind));
    std::size_t destination = start;
    for_each_cell(image, kind.cell_size, cell, [&](std::span<const std::uint8_t> pixels) {
        encode_cell(kind, orientation, pixels, rom.subspan(destination, kind.cell_bytes));
        destination += kind.cell_bytes;
    });
}

RunOutcome run_converter(const CellKind& kind, const ConverterRun& run, Image& image,
                         std::span<std::uint8_t> rom) {
    if (kind.cell_size < 1 || kind.cell_size > largest_cell_size ||
        run.regions.size() > most_locked_files) {
        return RunOutcome::failed;
    }
    RunFiles run_files;
    RunFileList list;
    const std::span<const RunFile> files = list_files(run, list);
    if (report_failure(find_same_files(files), files) || report_foreign_outputs(kind, run)) {
        return RunOutcome::failed;
    }
    // The ROM files stay locked from before their preload until their new
    // content is in place, so that runs on one ROM image take turns.
    NameList names;
    FileLocks locks;
    if (report_failure(lock_for_update(list_region_names(run.regions, names), locks)) ||
        !preload_regions(run.regions, rom)) {
        return RunOutcome::failed;
    }
    const std::string palette_name = take_palette_name(run.palette_name);
    if (!load_image(run, kind, image) || !apply_width_rule(image, kind) ||
        !check_room(image, kind, run.start, rom.size())) {
        return RunOutcome::failed;
    }
    store_cells(image, kind, run.options.orientation, static_cast<std::size_t>(run.start), rom);
    if (!write_outputs(palette_name, image.palette, run.options.palette_format, run.regions, rom,
                       locks)) {
        return RunOutcome::failed;
    }
    report_stored(kind, cell_count(image, kind.cell_size), run.start);
    return RunOutcome::done;
}

} // namespace kit
