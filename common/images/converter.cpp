#include "converter.h"

#include "cells.h"
#include "decode.h"
#include "indexing.h"
#include "lock.h"
#include "output_kind.h"
#include "output_set.h"
#include "palette_file.h"
#include "run_files.h"
#include "same_file.h"

#include <algorithm>
#include <array>

namespace kit {

namespace {

// A file that does not exist leaves its region zero; one that exists but
// cannot be read, or holds more than its region, stops the run.
bool preload_regions(std::span<const RomRegion> regions, std::span<std::uint8_t> rom,
                     ConverterOutcome& outcome) {
    for (const RomRegion& region : regions) {
        outcome.preload = load_rom_region(region, rom);
        if (outcome.preload.status != RomLoad::loaded &&
            outcome.preload.status != RomLoad::missing) {
            outcome.step = ConverterStep::preload;
            outcome.region = &region;
            return false;
        }
    }
    return true;
}

// Decodes the image and gives its pixels their indices.
bool load_image(const ConverterRun& run, const CellKind& kind, Image& image,
                ConverterOutcome& outcome) {
    outcome.image = load_image_file(run.image_name, image);
    if (outcome.image.status != ImageStatus::decoded) {
        outcome.step = ConverterStep::image;
        return false;
    }
    const IndexRule rule = {run.options.palette_format, 1 << kind.colour_bits,
                            run.options.palette_from};
    outcome.index = index_image(image, rule, &outcome.notes);
    if (outcome.index.status != IndexStatus::indexed) {
        outcome.step = ConverterStep::indexing;
        return false;
    }
    return true;
}

// The width rule and the room in the space, once the image is read.
bool check_cells(const Image& image, const CellKind& kind, std::int64_t start, std::size_t capacity,
                 ConverterOutcome& outcome) {
    if (!width_fits_cells(image, kind.cell_size)) {
        outcome.step = ConverterStep::width;
        return false;
    }
    outcome.cells = cell_count(image, kind.cell_size);
    if (!cells_fit(outcome.cells, start, kind.cell_bytes, capacity)) {
        outcome.step = ConverterStep::room;
        return false;
    }
    return true;
}

// Writes the palette file when it is named and every region as one set (see
// output_set.h); the first output that fails, in that order, ends the run.
// The locks are let go once the files are in place, before a device or a
// pipe is written.
bool write_outputs(const ConverterRun& run, const ImagePalette& palette,
                   std::span<const std::uint8_t> rom, FileLocks& locks, ConverterOutcome& outcome) {
    OutputSet set;
    const PaletteFile palette_bytes = palette_file_bytes(palette, run.options.palette_format);
    std::array<const char*, most_locked_files + 1> staged{};
    std::size_t count = 0;
    const auto failed = [&](const char* name, ConverterStep step) {
        outcome.step = step;
        outcome.failed_name = name;
        return false;
    };
    if (run.palette_name != nullptr && run.palette_name[0] != '\0') {
        outcome.write = set.stage(run.palette_name, palette_bytes);
        if (outcome.write != WriteOutcome::ok) {
            return failed(run.palette_name, ConverterStep::palette);
        }
        staged[count++] = run.palette_name;
    }
    for (const RomRegion& region : run.regions) {
        outcome.write = set.stage(region.name, rom.subspan(region.first, region.length));
        if (outcome.write != WriteOutcome::ok) {
            return failed(region.name, ConverterStep::rom);
        }
        staged[count++] = region.name;
    }
    const SetOutcome committed = set.commit(&locks);
    outcome.write = committed.outcome;
    if (outcome.write != WriteOutcome::ok) {
        return failed(staged[committed.failed], ConverterStep::rom);
    }
    return true;
}

using NameList = std::array<const char*, most_locked_files>;

std::span<const char* const> list_region_names(std::span<const RomRegion> regions,
                                               NameList& names) {
    std::transform(regions.begin(), regions.end(), names.begin(),
                   [](const RomRegion& region) { return region.name; });
    return std::span(names).first(regions.size());
}

} // namespace

std::span<const RunFile> list_run_files(const ConverterRun& run, RunFileList& files) {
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

namespace {

// The first output that is already there and not of its kind: the ROM
// files as the kind's files, the palette file as one.
bool find_foreign_output(const CellKind& kind, const ConverterRun& run, ConverterOutcome& outcome) {
    std::array<PlannedOutput, most_locked_files + 1> outputs{};
    std::size_t count = 0;
    for (const RomRegion& region : run.regions) {
        outputs[count++] = {region.name, region_role(kind)};
    }
    if (run.palette_name != nullptr) {
        outputs[count++] = {run.palette_name, OutputRole::palette_file};
    }
    for (const PlannedOutput& output : std::span(outputs).first(count)) {
        if (output.name == nullptr || *output.name == '\0') {
            continue;
        }
        outcome.existing = check_existing_output(output.name, output.role);
        if (outcome.existing.fit != OutputFit::fits) {
            outcome.step = ConverterStep::foreign_output;
            outcome.failed_name = output.name;
            outcome.role = output.role;
            return true;
        }
    }
    return false;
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

ConverterOutcome run_converter(const CellKind& kind, const ConverterRun& run, Image& image,
                               std::span<std::uint8_t> rom, LockWaitNotice notice) {
    ConverterOutcome outcome;
    if (kind.cell_size < 1 || kind.cell_size > largest_cell_size ||
        run.regions.size() > most_locked_files) {
        outcome.step = ConverterStep::impossible;
        return outcome;
    }
    RunFiles run_files;
    RunFileList list;
    const std::span<const RunFile> files = list_run_files(run, list);
    outcome.same = find_same_files(files);
    if (outcome.same) {
        outcome.step = ConverterStep::same_files;
        return outcome;
    }
    if (find_foreign_output(kind, run, outcome)) {
        return outcome;
    }
    // The ROM files stay locked from before their preload until their new
    // content is in place, so that runs on one ROM image take turns.
    NameList names;
    FileLocks locks;
    outcome.lock = lock_for_update(list_region_names(run.regions, names), locks, notice);
    if (!outcome.lock.locked) {
        outcome.step = ConverterStep::lock;
        return outcome;
    }
    if (!preload_regions(run.regions, rom, outcome)) {
        return outcome;
    }
    outcome.palette_not_saved = run.palette_name != nullptr && run.palette_name[0] == '\0';
    if (!load_image(run, kind, image, outcome) ||
        !check_cells(image, kind, run.start, rom.size(), outcome)) {
        return outcome;
    }
    store_cells(image, kind, run.options.orientation, static_cast<std::size_t>(run.start), rom);
    write_outputs(run, image.palette, rom, locks, outcome);
    return outcome;
}

} // namespace kit
