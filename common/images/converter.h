// One run of an image converter, the steps the three converters share:
// preload the ROM files, take the palette name, load the image, apply the
// width rule, check the room, store the cells and write the outputs.
#pragma once

#include "cell_kind.h"
#include "converter_options.h"
#include "decode.h"
#include "image.h"
#include "indexing.h"
#include "lock.h"
#include "messages.h"
#include "orientation.h"
#include "output_kind.h"
#include "palette_format.h"
#include "rom_image.h"
#include "same_file.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>

namespace kit {

// The files and numbers of one run, as its command line gives them.
struct ConverterRun {
    const char* image_name;
    std::int64_t start;                 // the byte of the ROM space that takes the first cell
    std::span<const RomRegion> regions; // the ROM files, in the order they are written
    const char* palette_name = nullptr; // the palette file to write; none when null
    ConverterOptions options = {};      // which way up, the palette's words, a palette to match
};

// The step a run ended at, and what it found there.
enum class ConverterStep {
    done,           // the cells are stored and every output written
    same_files,     // two of the run's files are one file: `same`
    foreign_output, // an output is there and of another kind: `existing` at `failed_name`
    lock,           // a ROM file's lock was not taken: `lock`
    preload,        // a ROM file could not be preloaded: `preload` of `region`
    image,          // the image was not read: `image`
    indexing,       // the image's colours were refused: `index`
    width,          // the image's width breaks the kind's width rule
    room,           // `cells` cells do not fit from the start on
    palette,        // the palette file was not written: `write` of `failed_name`
    rom,            // a ROM file, or the set, was not written: `write` of `failed_name`
    impossible,     // the kind or the run is out of the converter's bounds
};

struct ConverterOutcome {
    ConverterStep step = ConverterStep::done;
    // An empty palette name was given: no palette is saved, which is said
    // before the outcome of any later step.
    bool palette_not_saved = false;
    std::optional<FilePair> same;
    LockOutcome lock{};
    RomLoadOutcome preload{};
    const RomRegion* region = nullptr;
    ExistingOutput existing{};               // what is at `failed_name` now
    OutputRole role = OutputRole::rom_image; // what the run writes there
    ImageOutcome image{};
    IndexOutcome index{};
    IndexNotes notes{}; // of the indexing, once it is done
    WriteOutcome write{};
    const char* failed_name = nullptr; // the output that was not written
    std::int64_t cells = 0;            // the image's whole cells, once it is read
};

// Runs the converter's steps in order and stops at the first that fails,
// with nothing written. Prints nothing (the lock's wait notice aside, which
// `notice` gives): the caller reports the outcome.
ConverterOutcome run_converter(const CellKind& kind, const ConverterRun& run, Image& image,
                               std::span<std::uint8_t> rom,
                               LockWaitNotice notice = report_lock_wait);

// The run's files, as find_same_files takes them: the palette that fixes the
// indices when one is named, the image, the ROM files, the palette file when
// one is named.
using RunFileList = std::array<RunFile, most_locked_files + 3>;
std::span<const RunFile> list_run_files(const ConverterRun& run, RunFileList& files);

// Stores every whole cell of the image in walk order, cell s at byte
// start + s x cell_bytes, the way up `orientation` says. The caller has
// checked the width rule and the room.
void store_cells(const Image& image, const CellKind& kind, Orientation orientation,
                 std::size_t start, std::span<std::uint8_t> rom);

} // namespace kit
