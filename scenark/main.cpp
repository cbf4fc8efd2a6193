// Scenark: turns a picture, or a Tiled map, into a background for the
// board's tile layers: its cells merged into unique tiles (mirror images
// too), stored in the tile ROM image from an offset on; a colour bank for
// every cell; and the layer map of two-word entries that shows the picture.
// With --text, characters of a font file and the text layer's one-word
// entries instead.
#include "background_banks.h"
#include "background_input.h"
#include "background_map.h"
#include "background_messages.h"
#include "console.h"
#include "converter_messages.h"
#include "lock.h"
#include "messages.h"
#include "number.h"
#include "options.h"
#include "output_set.h"
#include "program_help.h"
#include "rom_image.h"
#include "run_files.h"
#include "scenark_messages.h"

#include <array>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace {

const char* const banner = "Picture and Tiled map to Taito F2 background converter.\n";
const char* const usage =
    "Command syntax is: Scenark [options] Offset Infile Rom Mapfile [Palettes]";
const char* const text_usage =
    "Command syntax is: Scenark --text [options] Infile Font Mapfile [Palettes]";
const char* const arguments[] = {
    "Options, before the arguments:",
    "  --dedup MODE           none, exact or flips (default): which cells share a tile",
    "  --banks N              the most colour banks (default 256; with --text, 64)",
    "  --bank B               added to every bank number (default 0)",
    "  --pack                 pack the colours into banks even for an image of indices",
    "  --blank CODE           the tile of empty map cells and of the rest of a layer",
    "  --layout NAME          picture (default), 64x64 or 128x64: the map file's grid",
    "  --text                 characters of a font file and text-layer entries",
    "  --upright              store and lay out upright, to show on a screen not flipped",
    "  --palette-format NAME  rgbx444 (the default), rgbx444-lsb, xrgb555 or xbgr555",
    "  --                     ends the options",
    "Offset    the byte of the tile ROM image that takes the first tile, a multiple of 32",
    "Infile    a picture (PCX or PNG, indices or colours) or a Tiled map (.tmx or .tmj)",
    "Rom       the 524,288-byte tile ROM image to update (with --text, the font file)",
    "Mapfile   the layer map to write: two words an entry (one with --text), high byte first",
    "Palettes  optional: the palette RAM image of the banks, 32 bytes a bank (16 colours)",
};
const kit::ProgramHelp help = {"scenark", KIT_VERSION, banner, usage, arguments};

kit::RomImage<kit::tile_kind.space> rom;
kit::BackgroundPicture picture;
kit::BackgroundColours colours;
kit::BackgroundMapping mapping;

// The files and numbers of the run.
struct Run {
    const kit::CellKind* kind;
    std::int64_t offset = 0;
    const char* infile;
    const char* rom;
    const char* mapfile;
    const char* palettes; // none when null
};

Run take_arguments(const scenark::Command& command) {
    const auto args = command.positionals;
    const std::size_t first = command.options.text ? 0 : 1;
    return {command.options.text ? &kit::character_kind : &kit::tile_kind,
            0,
            args[first],
            args[first + 1],
            args[first + 2],
            args.size() > first + 3 ? args[first + 3] : nullptr};
}

// The offset of a tile run: a number, and a whole tile.
bool take_offset(const scenark::Command& command, Run& run) {
    if (command.options.text) {
        return true;
    }
    const char* text = command.positionals[0];
    const std::optional<std::int64_t> offset = kit::parse_offset(text);
    if (!offset) {
        kit::report_not_number(text);
        return false;
    }
    if (*offset % static_cast<std::int64_t>(kit::tile_kind.cell_bytes) != 0) {
        scenark::report_not_whole_tile(text);
        return false;
    }
    run.offset = *offset;
    return true;
}

bool check_distinct_files(const Run& run) {
    std::array<kit::RunFile, 4> files = {{{run.infile, kit::FileRole::input},
                                          {run.rom, kit::FileRole::output},
                                          {run.mapfile, kit::FileRole::output},
                                          {run.palettes, kit::FileRole::output}}};
    const std::span<const kit::RunFile> named =
        std::span(files).first(run.palettes != nullptr ? 4 : 3);
    const kit::PlannedOutput outputs[] = {{run.rom, kit::region_role(*run.kind)}};
    return !kit::report_failure(kit::find_same_files(named), named) &&
           !kit::report_foreign_output(outputs);
}

// The map file and the palettes, checked once the files read are known, so
// that one of them that is an input is named so first; the ROM image was
// checked before its preload.
bool check_existing_outputs(const Run& run) {
    const kit::PlannedOutput outputs[] = {{run.mapfile, kit::OutputRole::map_file},
                                          {run.palettes, kit::OutputRole::bank_palettes}};
    return !kit::report_foreign_output(outputs);
}

bool preload_rom(const kit::RomRegion& region) {
    return !kit::report_failure(kit::load_rom_region(region, rom), region);
}

// An empty palette name is said to save no palette, as the converters say.
const char* take_palettes(const char* given) {
    if (given != nullptr && given[0] == '\0') {
        kit::report_palette_not_saved();
        return nullptr;
    }
    return given;
}

bool load_picture(const Run& run) {
    return !kit::report_failure(kit::load_background_input(run.infile, picture));
}

// A Tiled map's tileset file and image, known once the map is read, are
// inputs too: none of them may be an output.
bool check_files_read(const Run& run) {
    if (picture.also_read.empty()) {
        return true;
    }
    std::vector<kit::RunFile> files;
    for (const std::string& name : picture.also_read) {
        files.push_back({name.c_str(), kit::FileRole::input});
    }
    for (const char* output : {run.rom, run.mapfile, run.palettes}) {
        if (output != nullptr) {
            files.push_back({output, kit::FileRole::output});
        }
    }
    return !kit::report_failure(kit::find_same_files(files), files);
}

bool check_width(const Run& run) {
    if (picture.image.width % run.kind->cell_size != 0) {
        kit::report_width_rule(*run.kind);
        return false;
    }
    return true;
}

bool check_layout(const Run& run, kit::MapLayout layout, kit::MapGrid& grid) {
    const kit::MapGrid cells =
        kit::picture_grid(picture.image.width, picture.image.height, run.kind->cell_size);
    grid = kit::layout_grid(layout, cells);
    if (cells.columns > grid.columns || cells.rows > grid.rows) {
        kit::report_layer_too_small(run.infile, cells, grid);
        return false;
    }
    return true;
}

bool assign_banks(const Run& run, const kit::BackgroundSettings& options) {
    if (kit::report_failure(kit::assign_background_banks(picture, *run.kind, options, colours),
                            colours, run.infile, options.text)) {
        return false;
    }
    const auto end = static_cast<int>(scenark::range_of("--bank", options.text).most);
    const int last = options.first_bank + colours.bank_count - 1;
    if (last > end) {
        scenark::report_banks_past_end(options.first_bank, last, end);
        return false;
    }
    return true;
}

bool check_room(const Run& run) {
    const std::size_t tiles = kit::tile_count(mapping.tiles);
    if (run.kind == &kit::character_kind) {
        if (tiles > 256) {
            scenark::report_too_many_characters(run.infile, tiles);
            return false;
        }
        return true;
    }
    if (!kit::cells_fit(static_cast<std::int64_t>(tiles), run.offset, run.kind->cell_bytes,
                        run.kind->space)) {
        kit::report_no_room(*run.kind, static_cast<std::int64_t>(tiles), run.offset);
        return false;
    }
    return true;
}

// Every output is made complete before any takes its place, so that a
// failure leaves every file as it was.
bool write_outputs(const Run& run, const kit::RomRegion& region, bool text, kit::FileLocks& locks) {
    const std::vector<std::uint8_t> map = kit::layer_map_bytes(
        mapping.entries, text ? kit::EntryKind::text : kit::EntryKind::background);
    const std::span<const std::uint8_t> rom_bytes =
        std::span(rom).subspan(region.first, region.length);
    const std::array<std::pair<const char*, std::span<const std::uint8_t>>, 3> outputs = {
        {{run.rom, rom_bytes}, {run.mapfile, map}, {run.palettes, colours.palette}}};
    kit::OutputSet set;
    std::size_t staged = 0;
    for (const auto& [name, bytes] : outputs) {
        if (name == nullptr) {
            continue;
        }
        if (kit::report_failure(set.stage(name, bytes), name)) {
            return false;
        }
        ++staged;
    }
    const kit::SetOutcome committed = set.commit(&locks);
    if (committed.outcome != kit::WriteOutcome::ok) {
        const char* failed = committed.failed < staged ? outputs[committed.failed].first : run.rom;
        return !kit::report_failure(committed.outcome, failed);
    }
    return true;
}

// Converts the picture as the command line asks, each step printing why it
// stopped.
kit::RunOutcome convert(int argc, char** argv) {
    const kit::RunFiles run_files;
    scenark::Command command;
    const scenark::CommandOutcome read = scenark::read_command(argc, argv, command);
    if (scenark::report_failure(read, command.options.text,
                                command.options.text ? text_usage : usage)) {
        return kit::RunOutcome::failed;
    }
    const kit::BackgroundSettings& options = command.options;
    Run run = take_arguments(command);
    if (!take_offset(command, run) || !check_distinct_files(run)) {
        return kit::RunOutcome::failed;
    }
    // The ROM image stays locked from before its preload until its new
    // content is in place, so that runs on one ROM image take turns.
    const kit::RomRegion region = kit::region_of(*run.kind, run.rom, 0);
    const std::array<const char*, 1> locked = {run.rom};
    kit::FileLocks locks;
    if (kit::report_failure(kit::lock_for_update(locked, locks)) || !preload_rom(region)) {
        return kit::RunOutcome::failed;
    }
    run.palettes = take_palettes(run.palettes);
    kit::MapGrid layout{};
    if (!load_picture(run) || !check_files_read(run) || !check_existing_outputs(run) ||
        !check_width(run) || !check_layout(run, options.layout, layout) ||
        !assign_banks(run, options)) {
        return kit::RunOutcome::failed;
    }
    // An offset outside the space is refused by the room check below.
    const bool inside = run.offset >= 0 && run.offset < static_cast<std::int64_t>(run.kind->space);
    const int first_code =
        inside ? static_cast<int>(run.offset / static_cast<std::int64_t>(run.kind->cell_bytes)) : 0;
    kit::map_background_cells(picture, *run.kind, colours, options, layout, first_code, mapping);
    if (!check_room(run)) {
        return kit::RunOutcome::failed;
    }
    kit::store_background_tiles(mapping, *run.kind, options.orientation,
                                static_cast<std::size_t>(run.offset), rom);
    if (!write_outputs(run, region, options.text, locks)) {
        return kit::RunOutcome::failed;
    }
    kit::report_stored(*run.kind, static_cast<std::int64_t>(kit::tile_count(mapping.tiles)),
                       run.offset);
    scenark::report_mapped(picture, mapping, colours, *run.kind);
    return kit::RunOutcome::done;
}

} // namespace

int main(int argc, char** argv) {
    kit::use_binary_stdout();
    kit::send_messages_to(kit::MessageStream::standard_error);
    if (kit::answered_help(argc, argv, help)) {
        return 0;
    }
    std::fputs(banner, stdout);
    return kit::exit_status(convert(argc, argv));
}
