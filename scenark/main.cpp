// Scenark: turns a picture, or a Tiled map, into a background for the
// board's tile layers: its cells merged into unique tiles (mirror images
// too), stored in the tile ROM image from an offset on; a colour bank for
// every cell; and the layer map of two-word entries that shows the picture.
// With --text, characters of a font file and the text layer's one-word
// entries instead; with --text --font-from, the entries of the characters
// of a font file already made, which stays as it is.
#include "background_banks.h"
#include "background_input.h"
#include "background_map.h"
#include "background_messages.h"
#include "console.h"
#include "converter_messages.h"
#include "font_match.h"
#include "indexing.h"
#include "lock.h"
#include "messages.h"
#include "number.h"
#include "options.h"
#include "output_set.h"
#include "program_help.h"
#include "rom_image.h"
#include "run_files.h"
#include "scenark_messages.h"
#include "tiled_attributes.h"
#include "tiled_objects.h"
#include "word_lists.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <new>
#include <optional>
#include <string>
#include <vector>

namespace {

const char* const banner = "Picture and Tiled map to Taito F2 background converter.\n";
const char* const usage =
    "Command syntax is: Scenark [options] Offset Infile Rom Mapfile [Palettes]";
const char* const text_usage =
    "Command syntax is: Scenark --text [options] Infile Font Mapfile [Palettes]";
const char* const font_usage =
    "Command syntax is: Scenark --text --font-from FONT [options] Infile Mapfile [Palettes]";
// The help's lines after the usage lines, the lists from the registries.
std::vector<std::string> help_lines() {
    return {
        "Options, before the arguments:",
        "  --dedup MODE           none, exact or flips (default): which cells share a tile",
        "  --banks N              the most colour banks (default 256; with --text, 64)",
        "  --bank B               added to every bank number (default 0)",
        "  --pack                 pack the colours into banks even for an image of indices",
        "  --blank CODE           the tile of empty map cells and of the rest of a layer",
        "  --layout NAME          " + kit::map_layout_list({.default_note = " (default)"}) +
            ": the map file's grid",
        "  --text                 characters of a font file and text-layer entries",
        "  --font-from FONT       with --text: the characters of the font file FONT, read and",
        "                         left as it is; each cell is one of them, or one mirrored",
        "  --upright              store and lay out upright, to show on a screen not flipped",
        "  --layer NAME           the Tiled map's tile layer to convert (default: the first shown)",
        "  --attributes FILE      also write a byte a map entry, from its tile's property:",
        "  --property NAME        the tileset's tile property (a bool, or an int 0 to 255)",
        "  --objects FILE         also write the map's objects, 8 words each:",
        "  --object-types A,B     the classes numbered from 1 (others are 0)",
        "  --object-properties C  up to three int properties an object",
        "  --quiet                no notes (clear pixels of an indexed picture that are not pen 0,",
        "                         a Tiled map's layers not converted)",
        "  --palette-format NAME  " + kit::palette_format_list({.default_note = " (the default)"}),
        "  --                     ends the options",
        "Offset    the byte of the tile ROM image that takes the first tile, a multiple of 32",
        "Infile    a picture (PCX or PNG, indices or colours) or a Tiled map (.tmx or .tmj)",
        "Rom       the 524,288-byte tile ROM image to update (with --text, the font file;",
        "          with --font-from, none)",
        "Mapfile   the layer map to write: two words an entry (one with --text), high byte first",
        "Palettes  optional: the palette RAM image of the banks, 32 bytes a bank (16 colours)",
    };
}

bool answered_scenark_help(int argc, char** argv) {
    const std::vector<std::string> lines = help_lines();
    std::vector<const char*> arguments;
    arguments.reserve(lines.size());
    for (const std::string& line : lines) {
        arguments.push_back(line.c_str());
    }
    const std::array<const char*, 2> other_usages = {text_usage, font_usage};
    const kit::ProgramHelp help = {"scenark", KIT_VERSION, banner, usage, arguments, other_usages};
    return kit::answered_help(argc, argv, help);
}

kit::RomImage<kit::tile_kind.space> rom;
kit::BackgroundPicture picture;
kit::BackgroundColours colours;
kit::BackgroundMapping mapping;
kit::FontCharacters font;
std::vector<std::uint8_t> attributes;
std::vector<std::uint8_t> objects;

// The files and numbers of the run.
struct Run {
    const kit::CellKind* kind;
    std::int64_t offset = 0;
    const char* infile;
    const char* rom;
    const char* mapfile;
    const char* palettes;   // none when null
    const char* attributes; // none when null
    const char* objects;    // none when null
    bool stores = true;     // false: `rom` is a font file read, not written (--font-from)
};

Run take_arguments(const scenark::Command& command) {
    const auto args = command.positionals;
    if (command.font_from != nullptr) {
        return {&kit::character_kind,
                0,
                args[0],
                command.font_from,
                args[1],
                args.size() > 2 ? args[2] : nullptr,
                command.attributes,
                command.objects,
                false};
    }
    const std::size_t first = command.options.text ? 0 : 1;
    return {command.options.text ? &kit::character_kind : &kit::tile_kind,
            0,
            args[first],
            args[first + 1],
            args[first + 2],
            args.size() > first + 3 ? args[first + 3] : nullptr,
            command.attributes,
            command.objects};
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
    std::vector<kit::RunFile> files = {
        {run.infile, kit::FileRole::input},
        {run.rom, run.stores ? kit::FileRole::output : kit::FileRole::input},
        {run.mapfile, kit::FileRole::output}};
    for (const char* output : {run.palettes, run.attributes, run.objects}) {
        if (output != nullptr) {
            files.push_back({output, kit::FileRole::output});
        }
    }
    const std::span<const kit::RunFile> named = files;
    const kit::PlannedOutput outputs[] = {
        {run.stores ? run.rom : nullptr, kit::region_role(*run.kind)}};
    return !kit::report_failure(kit::find_same_files(named), named) &&
           !kit::report_foreign_output(outputs);
}

// The map file and the palettes, checked once the files read are known, so
// that one of them that is an input is named so first; the ROM image was
// checked before its preload.
bool check_existing_outputs(const Run& run) {
    const kit::PlannedOutput outputs[] = {{run.mapfile, kit::OutputRole::map_file},
                                          {run.palettes, kit::OutputRole::bank_palettes},
                                          {run.attributes, kit::OutputRole::attributes_file},
                                          {run.objects, kit::OutputRole::objects_file}};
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

bool load_picture(const Run& run, const scenark::Command& command) {
    return !kit::report_failure(kit::load_background_input(run.infile, picture, command.layer));
}

// The layers of a Tiled map that were not converted, named so that none is
// dropped without a word; the object layers go into the objects file when
// there is one. A note is no failure: the step always goes on.
bool note_other_layers(const Run& run, const scenark::Command& command) {
    if (command.quiet) {
        return true;
    }
    std::vector<std::string> others;
    for (const std::string& name : picture.other_layers) {
        if (run.objects == nullptr ||
            std::find(picture.object_layers.begin(), picture.object_layers.end(), name) ==
                picture.object_layers.end()) {
            others.push_back(name);
        }
    }
    kit::report_layers_not_converted(run.infile, others);
    return true;
}

// The clear pixels of a picture of indices (its tRNS, or a Tiled tileset's
// transparent colour) whose pen, the index's low 4 bits, is not 0: the board
// draws them opaque. A packed picture gives every clear pixel pen 0. A
// note is no failure: the step always goes on.
bool note_clear_pixels(const Run& run, const scenark::Command& command) {
    if (command.quiet || command.options.pack || picture.image.kind != kit::PixelKind::indices) {
        return true;
    }
    kit::IndexNotes notes;
    kit::count_transparent_shown(picture.image, notes);
    kit::report_notes(notes, run.infile);
    return true;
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
    if (!run.stores) {
        files.push_back({run.rom, kit::FileRole::input});
    }
    for (const char* output :
         {run.stores ? run.rom : nullptr, run.mapfile, run.palettes, run.attributes, run.objects}) {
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
    // A whole layer of blank entries and no palette would be no background.
    if (layout != kit::MapLayout::picture && (cells.columns == 0 || cells.rows == 0)) {
        scenark::report_no_whole_cell(run.infile);
        return false;
    }
    if (cells.columns > grid.columns || cells.rows > grid.rows) {
        kit::report_layer_too_small(run.infile, cells, grid);
        return false;
    }
    return true;
}

// The attributes file's bytes: a byte a map entry, in the map's grid and
// orientation, from the property of the tile of each cell.
bool make_attributes(const Run& run, const scenark::Command& command, kit::MapGrid layout) {
    if (run.attributes == nullptr) {
        return true;
    }
    if (!picture.from_map) {
        scenark::report_attributes_of_picture(run.infile);
        return false;
    }
    std::vector<std::uint8_t> cells;
    const kit::TileAttributeOutcome read =
        kit::tile_attribute_bytes(picture.map_cells, picture.tileset, command.property, cells);
    if (!read.read) {
        scenark::report_bad_attribute(picture.tileset_file, command.property, read.tile);
        return false;
    }
    const kit::MapGrid grid =
        kit::picture_grid(picture.image.width, picture.image.height, run.kind->cell_size);
    attributes = kit::lay_out_cell_bytes(cells, grid, layout, command.options.orientation);
    return true;
}

// The objects file's bytes: every object of the map's object layers, 8
// words each.
bool make_objects(const Run& run, const scenark::Command& command) {
    if (run.objects == nullptr) {
        return true;
    }
    if (!picture.from_map) {
        scenark::report_objects_of_picture(run.infile);
        return false;
    }
    const kit::ObjectTableOutcome made = kit::object_table_bytes(
        picture.objects, command.object_types, command.object_properties, objects);
    if (made.status != kit::ObjectTableStatus::made) {
        scenark::report_failure(made, run.infile);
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
    const std::array<std::pair<const char*, std::span<const std::uint8_t>>, 5> outputs = {
        {{run.stores ? run.rom : nullptr, rom_bytes},
         {run.mapfile, map},
         {run.palettes, colours.palette},
         {run.attributes, attributes},
         {run.objects, objects}}};
    kit::OutputSet set;
    std::vector<const char*> staged;
    for (const auto& [name, bytes] : outputs) {
        if (name == nullptr) {
            continue;
        }
        if (kit::report_failure(set.stage(name, bytes), name)) {
            return false;
        }
        staged.push_back(name);
    }
    const kit::SetOutcome committed = set.commit(&locks);
    if (committed.outcome != kit::WriteOutcome::ok) {
        const char* failed = committed.failed < staged.size() ? staged[committed.failed] : run.rom;
        return !kit::report_failure(committed.outcome, failed);
    }
    return true;
}

// The characters of the font file that --font-from names: a missing file
// is no font, a shorter one is as if padded with zeros.
bool load_font(const Run& run, kit::Orientation orientation) {
    const kit::RomRegion region = kit::region_of(kit::character_kind, run.rom, 0);
    const kit::RomLoadOutcome loaded = kit::load_rom_region(region, rom);
    if (loaded.status == kit::RomLoad::missing) {
        kit::report(kit::FileMessage::unable_to_open, run.rom);
        return false;
    }
    if (kit::report_failure(loaded, region)) {
        return false;
    }
    font = kit::read_font_characters(std::span(rom).first(region.length), orientation);
    return true;
}

// Each cell as the font's character it equals; the blank entry is --blank's
// code, else the font's first clear character when any entry needs one.
bool map_font_cells(const Run& run, const kit::BackgroundSettings& options, kit::MapGrid layout) {
    kit::LayerEntry blank{
        options.blank.value_or(0), static_cast<std::uint8_t>(options.first_bank), {}};
    const kit::MapGrid cells =
        kit::picture_grid(picture.image.width, picture.image.height, run.kind->cell_size);
    const bool padded = layout.columns * layout.rows > cells.columns * cells.rows;
    const bool any_empty = std::find(picture.empty.begin(), picture.empty.end(), std::uint8_t{1}) !=
                           picture.empty.end();
    if (!options.blank && (padded || any_empty)) {
        const std::optional<std::uint8_t> clear = kit::clear_character(font);
        if (!clear) {
            kit::report_no_clear_character(run.rom);
            return false;
        }
        blank.code = *clear;
    }
    const kit::FontMapOutcome mapped =
        kit::map_cells_to_font(picture, colours, font, options, layout, {}, blank, mapping);
    if (!mapped.mapped) {
        kit::report_cell_not_in_font(run.infile, mapped.x, mapped.y, run.rom);
        return false;
    }
    return true;
}

// Maps the picture through the font that --font-from names: the same
// steps as a conversion, with no ROM image to lock, fill or write.
kit::RunOutcome map_through_font(const scenark::Command& command, Run& run) {
    const kit::BackgroundSettings& options = command.options;
    if (!check_distinct_files(run) || !load_font(run, options.orientation)) {
        return kit::RunOutcome::failed;
    }
    run.palettes = take_palettes(run.palettes);
    kit::MapGrid layout{};
    kit::FileLocks locks;
    const kit::RomRegion region = kit::region_of(*run.kind, run.rom, 0);
    if (!load_picture(run, command) || !note_other_layers(run, command) ||
        !note_clear_pixels(run, command) || !check_files_read(run) ||
        !check_existing_outputs(run) || !check_width(run) ||
        !check_layout(run, options.layout, layout) || !make_attributes(run, command, layout) ||
        !make_objects(run, command) || !assign_banks(run, options) ||
        !map_font_cells(run, options, layout) || !write_outputs(run, region, true, locks)) {
        return kit::RunOutcome::failed;
    }
    scenark::report_mapped(picture, mapping, colours, *run.kind);
    return kit::RunOutcome::done;
}

// Converts the picture as the command line asks, each step printing why it
// stopped; `reading` names the picture or map once the command line does.
kit::RunOutcome convert(int argc, char** argv, const char*& reading) {
    const kit::RunFiles run_files;
    scenark::Command command;
    const scenark::CommandOutcome read = scenark::read_command(argc, argv, command);
    const char* const shown_usage = command.font_from != nullptr ? font_usage
                                    : command.options.text       ? text_usage
                                                                 : usage;
    if (scenark::report_failure(read, command.options.text, shown_usage)) {
        return kit::RunOutcome::failed;
    }
    const kit::BackgroundSettings& options = command.options;
    Run run = take_arguments(command);
    reading = run.infile;
    if (command.font_from != nullptr) {
        return map_through_font(command, run);
    }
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
    if (!load_picture(run, command) || !note_other_layers(run, command) ||
        !note_clear_pixels(run, command) || !check_files_read(run) ||
        !check_existing_outputs(run) || !check_width(run) ||
        !check_layout(run, options.layout, layout) || !make_attributes(run, command, layout) ||
        !make_objects(run, command) || !assign_banks(run, options)) {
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
    if (answered_scenark_help(argc, argv)) {
        return 0;
    }
    std::fputs(banner, stdout);
    // The readers tell of memory they could not have; any other allocation
    // that fails is told of the file the run works on.
    const char* reading = argv[0];
    try {
        return kit::exit_status(convert(argc, argv, reading));
    } catch (const std::bad_alloc&) {
        kit::report_out_of_memory(reading);
        return 1;
    }
}
