/*
 * Turns the failure record of each step of a run into a line of text for the user, and prints the
 * answers a successful run gives. The overloads of report_failure differ in the record they take;
 * an empty optional prints nothing and gives false, so the calls can be chained in the order of
 * the steps. Records carry indexes rather than names, so the manifest and the build passed along
 * must be the ones the failing step worked on. Calls qualified with kit:: go to the shared
 * messages. Refusals go to kit::message_stream(), while help, version, listing and checksums go to
 * stdout.
 */
#include "run_messages.h"

#include "console.h"
#include "reports.h"

#include "background_messages.h"
#include "image_messages.h"
#include "map_messages.h"
#include "messages.h"
#include "names.h"
#include "object_messages.h"

#include <cinttypes>
#include <cstdio>

namespace packark {

namespace {

// Signed, so that divisions of byte offsets and the "- 1" of a last code stay in signed 64-bit
// arithmetic.
std::int64_t cell_bytes(const Asset& asset) {
    return static_cast<std::int64_t>(kind_info(asset.kind).cell_bytes);
}

// Only a count of exactly 1 takes the singular; 0 takes the plural.
const char* cells_word(const kit::CellKind& info, std::int64_t count) {
    return count == 1 ? info.noun : info.plural;
}

// "hud (tiles 512 to 639)": an asset and the codes of the cells it takes
// from byte `start` on.
std::string named_range(const Asset& asset, std::int64_t start, std::int64_t cells) {
    // With cells of 32 bytes, start 16384 and 128 cells give codes 512 to 639: 16384 / 32 is the
    // first, and 128 cells later, less one, is the last. The start should lie on a whole cell;
    // callers that can't promise this use named_bytes.
    const kit::CellKind& info = kind_info(asset.kind);
    const CodeRange codes = codes_of(start, cells, cell_bytes(asset));
    // The two numbers take at most 20 characters each, which leaves room for a plural of up to 15;
    // snprintf would cut a longer one short rather than write past the array.
    char text[64];
    std::snprintf(text, sizeof text, " (%s %" PRId64 " to %" PRId64 ")", info.plural, codes.first,
                  codes.last);
    // The name is added outside the fixed buffer, so its length has no limit here.
    return kit::printable_name(asset.name) + text;
}

// "sprites (bytes 524224 to 525247)": an asset by its bytes.
std::string named_bytes(const Asset& asset, const Extent& extent) {
    char text[64];
    // Both ends are inclusive: start 524224 with 1024 bytes ends at 524224 + 1024 - 1 = 525247.
    std::snprintf(text, sizeof text, " (bytes %" PRId64 " to %" PRId64 ")", extent.start,
                  extent.start + extent.bytes - 1);
    return kit::printable_name(asset.name) + text;
}

// Prints one line in two pieces: the first ends in "; " without a newline, and one of the two
// endings below completes it. `largest` is the longest free range in bytes, with a length of 0
// when there is none.
void report_no_room(const Asset& asset, std::int64_t cells, const Extent& largest) {
    const kit::CellKind& info = kind_info(asset.kind);
    const char* word = cells_word(info, cells);
    std::fprintf(
        kit::message_stream(), "%s (%" PRId64 " %s) finds no free range of %" PRId64 " %s in %s; ",
        kit::printable_name(asset.name).c_str(), cells, word, cells, word, info.space_name);
    // A range of no bytes has no last cell: the arithmetic below would give a last code one below
    // the first, so this case has its own ending.
    if (largest.bytes == 0) {
        std::fprintf(kit::message_stream(), "no %s is free.\n", info.noun);
        return;
    }
    const std::int64_t size = cell_bytes(asset);
    // The byte range becomes inclusive codes: start 512 and 1024 bytes with cells of 32 give 512 /
    // 32 = 16 to 1536 / 32 - 1 = 47.
    std::fprintf(kit::message_stream(), "the largest is %s %" PRId64 " to %" PRId64 ".\n",
                 info.plural, largest.start / size, (largest.start + largest.bytes) / size - 1);
}

} // namespace

// Help and version also end a run early but are no refusals, so they give false here and are left
// to print_answer.
bool report_failure(const OptionsOutcome& outcome) {
    if (outcome.status != OptionsStatus::refused) {
        return false;
    }
    std::fprintf(kit::message_stream(), "%s\n", outcome.text.c_str());
    return true;
}

// The text goes out as it stands, with no newline added, unlike a refusal's; it must bring its own
// line ends.
bool print_answer(const OptionsOutcome& outcome) {
    if (outcome.status != OptionsStatus::help && outcome.status != OptionsStatus::version) {
        return false;
    }
    std::fputs(outcome.text.c_str(), stdout);
    return true;
}

// A manifest can fail in three stages, tested in the order they happen: reading the file, running
// out of memory after a good read, and an error in its text. Only a manifest that passes all three
// gives false.
bool report_failure(const ManifestRead& read, const std::string& name) {
    switch (read.outcome) {
    // The file itself was read, so the later stages below decide.
    case kit::ReadOutcome::ok:
        break;
    case kit::ReadOutcome::missing:
    case kit::ReadOutcome::cannot_open:
        kit::report(kit::FileMessage::unable_to_open, name);
        return true;
    case kit::ReadOutcome::not_a_file:
    case kit::ReadOutcome::failed:
        kit::report(kit::FileMessage::unable_to_read, name);
        return true;
    case kit::ReadOutcome::out_of_memory:
        kit::report_out_of_memory(name);
        return true;
    // The limit is printed from manifest_byte_limit, so the message follows a change of that
    // constant.
    case kit::ReadOutcome::too_large:
        std::fprintf(kit::message_stream(),
                     "%s is larger than %" PRIu64 " bytes, the most a manifest may hold.\n",
                     kit::printable_name(name).c_str(), manifest_byte_limit);
        return true;
    }
    // Tested before the error, so that a lack of memory is what gets reported if both are set.
    if (read.out_of_memory) {
        kit::report_out_of_memory(name);
        return true;
    }
    if (read.error) {
        std::fputs(describe(*read.error, name).c_str(), kit::message_stream());
        return true;
    }
    return false;
}

// Both names are shown because the same file can be reached by two different paths, which the user
// could not tell from one of them.
bool report_failure(const std::optional<SameFile>& same) {
    if (same) {
        std::fprintf(kit::message_stream(), "%s and %s are the same file.\n",
                     kit::printable_name(same->first).c_str(),
                     kit::printable_name(same->second).c_str());
    }
    return same.has_value();
}

// Two kinds of failure share the record: a file that was read but exceeds its room, where size,
// noun and length count, and one that could not be read, where outcome does.
bool report_failure(const std::optional<BaseFailure>& failure) {
    if (failure && failure->too_long) {
        std::fprintf(kit::message_stream(), "%s is %lld bytes long; a %s holds %lld.\n",
                     kit::printable_name(failure->name).c_str(),
                     static_cast<long long>(failure->size), failure->noun,
                     static_cast<long long>(failure->length));
    } else if (failure) {
        // A missing file and one that will not open share a message; other outcomes are told as a
        // failure to read.
        const bool absent = failure->outcome == kit::ReadOutcome::missing ||
                            failure->outcome == kit::ReadOutcome::cannot_open;
        kit::report(absent ? kit::FileMessage::unable_to_open : kit::FileMessage::unable_to_read,
                    failure->name);
    }
    return failure.has_value();
}

bool report_failure(const std::optional<ImageFailure>& failure) {
    // The index, when present, describes the trouble more closely than the outcome, so it is tried
    // first; the outcome is used only without it.
    if (failure && failure->index) {
        kit::report_failure(*failure->index, failure->name.c_str());
    } else if (failure) {
        kit::report_failure(failure->outcome, failure->name);
    }
    // The result rests on the record alone, not on what the shared report returned, so a recorded
    // failure stops the run in either branch.
    return failure.has_value();
}

// Four cases in order: two assets on one bank, a run of banks past the last, no single free bank,
// and no free run of several. The meaning of failure->bank changes between them: in the first two
// it is a bank in use or asked for, in the last two the bound just above those searched.
bool report_failure(const std::optional<BankFailure>& failure, const Manifest& manifest) {
    if (!failure) {
        return false;
    }
    // Kept in a named string because `first` points into it until the end of the function; a
    // temporary would be gone by the next statement.
    const std::string shown = kit::printable_name(manifest.assets[failure->first].name);
    const char* first = shown.c_str();
    if (failure->second) {
        std::fprintf(kit::message_stream(), "%s and %s both put a palette in bank %d.\n", first,
                     kit::printable_name(manifest.assets[*failure->second].name).c_str(),
                     failure->bank);
    } else if (failure->past_end) {
        // A run of 3 banks from 14 needs banks 14 to 14 + 3 - 1 = 16.
        std::fprintf(kit::message_stream(), "%s needs banks %d to %d; the last bank is %d.\n",
                     first, failure->bank, failure->bank + failure->count - 1, palette_banks - 1);
    } else if (failure->count == 1) {
        // The bound is exclusive: 64 prints as "banks 0 to 63".
        std::fprintf(kit::message_stream(), "%s finds no free palette bank among banks 0 to %d.\n",
                     first, failure->bank - 1);
    } else {
        std::fprintf(kit::message_stream(),
                     "%s finds no run of %d free palette banks among banks 0 to %d.\n", first,
                     failure->count, failure->bank - 1);
    }
    return true;
}

// The refusals of a background's level data, as scenark gives them.
bool report_level_data(const BackgroundFailure& failure, const Asset& asset,
                       const BackgroundBuild& background, const std::string& property) {
    const std::string name = kit::printable_name(asset.image);
    switch (failure.problem) {
    case BackgroundProblem::attributes_of_picture:
    case BackgroundProblem::objects_of_picture:
    case BackgroundProblem::layers_of_picture:
        // The three cases share one sentence and differ in its last part; attributes is the last
        // arm, so a new case added to this group needs an arm of its own.
        std::fprintf(kit::message_stream(), "%s is a picture, not a Tiled map: %s.\n", name.c_str(),
                     failure.problem == BackgroundProblem::objects_of_picture
                         ? "objects reads a map's object layers"
                     : failure.problem == BackgroundProblem::layers_of_picture
                         ? "layers reads a map's tile layers"
                         : "attributes reads a map's tile properties");
        return true;
    case BackgroundProblem::bad_attribute:
        // The file named is the tileset's, not the map's, since that is where the picture's record
        // says the tile properties come from.
        std::fprintf(kit::message_stream(),
                     "%s: the property %s of tile %u is neither a bool nor an int from 0 to 255.\n",
                     kit::printable_name(background.picture.tileset_file).c_str(),
                     kit::printable_name(property).c_str(),
                     static_cast<unsigned>(failure.attribute.tile));
        return true;
    // Other problems are taken to be about an object's value, so failure.object must be filled in
    // by then.
    default:
        break;
    }
    // Out of range means a number was found and can be printed; any other status falls to the
    // message that the property is no suitable int, which shows no value.
    if (failure.object.status == kit::ObjectTableStatus::out_of_range) {
        std::fprintf(kit::message_stream(),
                     "%s: the %s of object %d, %g, is outside -32768 to 32767.\n", name.c_str(),
                     failure.object.field.c_str(), failure.object.object, failure.object.value);
    } else {
        std::fprintf(kit::message_stream(),
                     "%s: the property %s of object %d is not an int from -32768 to 32767.\n",
                     name.c_str(), kit::printable_name(failure.object.field).c_str(),
                     failure.object.object);
    }
    return true;
}

// Input, size and bank problems are told here, and the rest goes to report_level_data. The failing
// asset must be a background, because its index is dereferenced without a test.
bool report_failure(const std::optional<BackgroundFailure>& failure, const Manifest& manifest,
                    const Build& build) {
    if (!failure) {
        return false;
    }
    const Asset& asset = manifest.assets[failure->asset];
    // The same index serves build.backgrounds and manifest.backgrounds, so the two lists must keep
    // the same order.
    const BackgroundBuild& background = build.backgrounds[*asset.background];
    switch (failure->problem) {
    case BackgroundProblem::input:
        // Here, and for the banks below, the result is the shared report's own, so the record must
        // hold a failure it knows for the run to stop.
        return kit::report_failure(failure->input);
    case BackgroundProblem::width:
        std::fprintf(kit::message_stream(),
                     "%s is %" PRId32 " pixels wide, which is not a multiple of 8, the width of "
                     "a tile.\n",
                     kit::printable_name(asset.image).c_str(), background.picture.image.width);
        return true;
    case BackgroundProblem::no_cell:
        std::fprintf(kit::message_stream(),
                     "%s (%" PRId32 " x %" PRId32 " pixels) holds no whole tile.\n",
                     kit::printable_name(asset.image).c_str(), background.picture.image.width,
                     background.picture.image.height);
        return true;
    case BackgroundProblem::layer_too_small:
        // With a rotation of 270, columns and rows change places in both sizes: a picture of 64
        // columns and 32 rows is shown as 32x64, as the player sees it.
        if (manifest.rotation == 270) {
            // Both as the turned monitor shows them.
            std::fprintf(kit::message_stream(),
                         "%s is %dx%d cells; the turned layer holds %dx%d.\n",
                         kit::printable_name(asset.image).c_str(), failure->picture.rows,
                         failure->picture.columns, failure->layer.rows, failure->layer.columns);
            return true;
        }
        kit::report_layer_too_small(asset.image, failure->picture, failure->layer);
        return true;
    case BackgroundProblem::banks:
        return kit::report_failure(failure->banks, background.colours, asset.image, false);
    default:
        return report_level_data(*failure, asset, background,
                                 manifest.backgrounds[*asset.background].property);
    }
    return true;
}

// An object's refusals are objark's: the frames' file is the JSON, or the
// sheet for a grid.
bool report_failure(const std::optional<ObjectFailure>& failure, const Manifest& manifest,
                    const Build& build) {
    if (!failure) {
        return false;
    }
    // The asset must be an object; its index picks both the manifest's table and the build's
    // result, which therefore run in parallel.
    const Asset& asset = manifest.assets[failure->asset];
    const ObjectTable& table = manifest.objects[*asset.object];
    const ObjectBuild& object = build.objects[*asset.object];
    switch (failure->problem) {
    case ObjectProblem::sheet:
        // The shared report's result is ignored, as for the JSON file below: the step has failed,
        // so the run stops whatever it returns.
        kit::report_failure(failure->image, asset.image);
        return true;
    case ObjectProblem::json_file:
        kit::report_failure(failure->read, table.frames.c_str());
        return true;
    case ObjectProblem::json:
        return kit::objects::report_failure(failure->sheet, table.frames.c_str());
    // A table without a frame size passes a default Point, which keeps the call defined when the
    // optional is empty.
    case ObjectProblem::not_whole_frames:
        kit::objects::report_not_whole_frames(asset.image.c_str(), object.sheet.width,
                                              object.sheet.height,
                                              table.frame.value_or(kit::objects::Point{}));
        return true;
    case ObjectProblem::cut:
        break;
    }
    // An empty frames name means the sheet is cut by a grid, so the sheet is the file to blame.
    const std::string& from = table.frames.empty() ? asset.image : table.frames;
    return kit::objects::report_failure(failure->cut, object.cut, from.c_str());
}

bool report_failure(const std::optional<OutputFailure>& failure) {
    if (!failure) {
        return false;
    }
    // The shared report gives false when it has no message for what was found there; the plain
    // "unable to create" then takes over, so that the run never stops in silence.
    if (!kit::report_failure(failure->found, failure->name, failure->role)) {
        kit::report(kit::FileMessage::unable_to_create, failure->name);
    }
    return true;
}

bool report_failure(const std::optional<MakeNameFailure>& failure) {
    if (failure) {
        std::fprintf(kit::message_stream(), "%s cannot be named in a Make rule.\n",
                     kit::printable_name(failure->name).c_str());
    }
    return failure.has_value();
}

bool report_failure(const std::optional<CellFailure>& failure, const Manifest& manifest) {
    if (!failure) {
        return false;
    }
    const Asset& asset = manifest.assets[failure->asset];
    const kit::CellKind& info = kind_info(asset.kind);
    // The flag tells which test failed: a width that is no multiple of the cell's, as 100 pixels
    // with cells of 8, or an image too small for one whole cell.
    if (failure->width) {
        std::fprintf(kit::message_stream(),
                     "%s is %" PRId32 " pixels wide, which is not a multiple of %d, the width of "
                     "a %s.\n",
                     kit::printable_name(asset.image).c_str(), failure->image_width, info.cell_size,
                     info.noun);
    } else {
        std::fprintf(kit::message_stream(),
                     "%s (%" PRId32 " x %" PRId32 " pixels) holds no whole %s.\n",
                     kit::printable_name(asset.image).c_str(), failure->image_width,
                     failure->image_height, info.noun);
    }
    return true;
}

// outcome.request and outcome.other are positions in manifest.assets, and build.cells follows the
// same order.
bool report_failure(const std::optional<PlacementFailure>& failure, const Manifest& manifest,
                    const Build& build) {
    if (!failure) {
        return false;
    }
    const PlacementOutcome& outcome = failure->outcome;
    const Asset& asset = manifest.assets[outcome.request];
    const std::int64_t cells = build.cells[outcome.request];
    switch (outcome.problem) {
    // A record without a problem is not a failure: nothing is printed and the run goes on.
    case PlacementProblem::none:
        return false;
    case PlacementProblem::overlap: {
        const Asset& other = manifest.assets[outcome.other];
        // Both places are read from `at`, so an overlap may only be reported between assets whose
        // manifest entries give a place; an empty one must not get here.
        std::fprintf(kit::message_stream(), "%s overlaps %s.\n",
                     named_range(asset, *asset.at, cells).c_str(),
                     named_range(other, *other.at, build.cells[outcome.other]).c_str());
        break;
    }
    case PlacementProblem::misfit: {
        const kit::CellKind& info = kind_info(asset.kind);
        // The last code is the number of cells less one: 524288 bytes in cells of 32 give 524288 /
        // 32 - 1 = 16383.
        std::fprintf(kit::message_stream(), "%s does not fit in %s (%s 0 to %" PRId64 ").\n",
                     named_range(asset, *asset.at, cells).c_str(), info.space_name, info.plural,
                     static_cast<std::int64_t>(info.space) / cell_bytes(asset) - 1);
        break;
    }
    case PlacementProblem::no_room:
        // This asset may have no place at all, so `at` is left alone and only its cell count is
        // used.
        report_no_room(asset, cells, outcome.largest_free);
        break;
    }
    return true;
}

bool report_failure(const std::optional<CodeFailure>& failure, const Manifest& manifest,
                    const Build& build) {
    if (!failure) {
        return false;
    }
    const Asset& asset = manifest.assets[failure->asset];
    // Taken from the build's placement rather than from `at`, so it also serves assets that were
    // given a place by the run.
    const Extent& extent = build.placed[failure->asset];
    const char* cell = kind_info(asset.kind).noun;
    // Without a map, the code was wanted for a header. The asset is shown in bytes because a start
    // inside a cell has no code to show.
    if (!failure->map) {
        std::fprintf(kit::message_stream(),
                     "%s does not start on a whole %s, so the header has no code for it.\n",
                     named_bytes(asset, extent).c_str(), cell);
        return true;
    }
    const std::string shown = kit::printable_name(manifest.maps[*failure->map].source);
    const char* map = shown.c_str();
    // Here the start is on a whole cell and the code is merely too large, so the asset is shown by
    // its codes; in the other branch only its bytes can be given.
    if (failure->too_high) {
        std::fprintf(kit::message_stream(),
                     "%s cannot take its offset from %s: a map's offset is at most 255.\n", map,
                     named_range(asset, extent.start, build.cells[failure->asset]).c_str());
    } else {
        std::fprintf(kit::message_stream(),
                     "%s cannot take its offset from %s, which does not start on a whole %s.\n",
                     map, named_bytes(asset, extent).c_str(), cell);
    }
    return true;
}

bool report_failure(const std::optional<MapFailure>& failure, const Manifest& manifest) {
    if (!failure) {
        return false;
    }
    const TileMap& map = manifest.maps[failure->map];
    // Either the map did not load, or it loaded and holds too many cells; failure->cells is read
    // only in the second case.
    if (failure->load) {
        kit::report_failure(*failure->load, map.source);
    } else {
        kit::report_too_many_cells(map.source, failure->cells);
    }
    return true;
}

bool report_failure(const std::optional<WriteFailure>& failure) {
    // An empty record stops at the first test, before its fields are read; otherwise the shared
    // report decides.
    return failure && kit::report_failure(failure->outcome, failure->name);
}

void print_listing(const Manifest& manifest, const Build& build) {
    std::fputs(listing(manifest, build).c_str(), stdout);
}

void print_checksums(std::span<const Output> outputs, const Build& build) {
    std::fputs(checksums(outputs, build).c_str(), stdout);
}

} // namespace packark
