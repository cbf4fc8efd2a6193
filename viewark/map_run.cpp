/*
 * Carries out one map run as a chain of steps, each of which prints its own message and returns
 * false when it refuses. run_map first settles the options and file names, then reads and plans
 * the map, then checks its entries against the cells and the palette, and writes the picture last.
 * MapSettings carries the checked options from the early steps to the later ones, which rely on
 * those checks and do not repeat them. Moving a step can therefore break a later one, or let a
 * refused run touch the output file.
 */
#include "map_run.h"

#include "console.h"
#include "word_lists.h"

#include "map_picture.h"
#include "picture_file.h"
#include "turn.h"

#include "access.h"
#include "converter_messages.h"
#include "messages.h"
#include "names.h"
#include "number.h"
#include "palette_ram_messages.h"
#include "replace.h"
#include "rom_image.h"
#include "run_files.h"
#include "same_file.h"

#include <cinttypes>
#include <cstdio>

namespace viewark {

namespace {

// The words and numbers of the command line, checked.
struct MapSettings {
    // Points at one of the two constant kinds, so nothing here owns or frees it.
    const MapKind* kind = &background_map;
    MapLayout layout = MapLayout::picture;
    // Stays 0 for a whole layer, where plan_map takes the width from the layout instead.
    std::int64_t columns = 0;
    kit::PaletteFormat palette_format = kit::PaletteFormat::rgbx444;
    kit::Orientation orientation = kit::Orientation::flipped;
    // Filled by check_picture_name, not by read_settings, and read later by plan and
    // write_picture.
    PictureFormat format = PictureFormat::unknown;
    bool turned = false; // drawn back a quarter turn anticlockwise, as a turned monitor shows it
};

// For messages only; files are opened by the name as it was given.
std::string shown(const std::string& name) {
    return kit::printable_name(name);
}

// Shared by three steps that can each find the picture too large: reading the map, planning it and
// sizing the image.
void report_too_large(const MapRequest& request) {
    std::fprintf(kit::message_stream(), "%s would be too large (at most %" PRIu64 " pixels).\n",
                 shown(request.out_name).c_str(), kit::image_byte_limit);
}

// The layouts of a whole layer, "64x64 or 128x64": every one but the
// picture's own.
std::string whole_layer_layouts() {
    return kit::map_layout_list({}, true);
}

// Settles the layout and the columns together, since each decides whether the other makes sense: a
// whole layer refuses columns, and a picture cannot do without them. With no layout given, the
// default in the settings makes it a picture.
bool read_layout(const MapRequest& request, MapSettings& settings) {
    if (request.layout) {
        const std::optional<MapLayout> layout = kit::map_layout_named(*request.layout);
        if (!layout) {
            std::fprintf(kit::message_stream(), "%s is not a layout (%s).\n",
                         shown(*request.layout).c_str(), kit::map_layout_list().c_str());
            return false;
        }
        settings.layout = *layout;
    }
    if (settings.layout != MapLayout::picture) {
        if (request.columns) {
            std::fprintf(kit::message_stream(),
                         "--columns goes with --layout picture; a whole layer has its own.\n");
            return false;
        }
        return true;
    }
    if (!request.columns) {
        std::fprintf(kit::message_stream(),
                     "A picture map needs --columns, its cells to a row (or --layout %s).\n",
                     whole_layer_layouts().c_str());
        return false;
    }
    // Only the form of the number is judged here. A value below 1 that parses goes on to plan_map,
    // which refuses it as no_columns.
    const std::optional<std::int64_t> columns = kit::parse_offset(request.columns->c_str());
    if (!columns) {
        kit::report_not_number(*request.columns);
        return false;
    }
    settings.columns = *columns;
    return true;
}

// Stops at the first bad option, leaving the settings partly filled; the caller must not use them
// after a false.
bool read_settings(const MapRequest& request, MapSettings& settings) {
    settings.kind = request.text ? &text_map : &background_map;
    settings.orientation = request.upright ? kit::Orientation::upright : kit::Orientation::flipped;
    if (!read_layout(request, settings)) {
        return false;
    }
    if (request.rotate) {
        // The words are compared as text, so 0 is accepted but 00 or 360 is not.
        if (*request.rotate != "0" && *request.rotate != "270") {
            std::fprintf(kit::message_stream(), "--rotate takes 0 or 270, not %s.\n",
                         shown(*request.rotate).c_str());
            return false;
        }
        settings.turned = *request.rotate == "270";
    }
    if (request.palette_format) {
        const std::optional<kit::PaletteFormat> format =
            kit::palette_format_named(*request.palette_format);
        if (!format) {
            kit::report_unknown_palette_format(request.palette_format->c_str());
            return false;
        }
        settings.palette_format = *format;
    }
    return true;
}

// The map, the ROM and the palette RAM image are only read, and may be one
// file; none may be the picture's file.
bool check_distinct_files(const MapRequest& request) {
    // Four slots are enough for the map, the ROM, the optional palette and the picture; another
    // file would need a larger array.
    std::array<kit::RunFile, 4> files{};
    std::size_t count = 0;
    files[count++] = {request.map_name.c_str(), kit::FileRole::input};
    files[count++] = {request.rom_name.c_str(), kit::FileRole::input};
    if (request.palette_name) {
        files[count++] = {request.palette_name->c_str(), kit::FileRole::input};
    }
    files[count++] = {request.out_name.c_str(), kit::FileRole::output};
    // Only the filled slots are passed on; without a palette the fourth one is empty.
    const std::span<const kit::RunFile> run_files = std::span(files).first(count);
    const kit::PlannedOutput outputs[] = {{request.out_name.c_str(), kit::OutputRole::picture}};
    // Each report returns true when there was something to report, hence the negations. The second
    // check runs only if the first finds nothing, which keeps a refusal to one message.
    return !kit::report_failure(kit::find_same_files(run_files), run_files) &&
           !kit::report_foreign_output(outputs);
}

bool check_picture_name(const MapRequest& request, MapSettings& settings) {
    // The ending of the output name alone picks the format. It is settled before the map is read,
    // so a wrong name costs no file reading.
    settings.format = picture_format_of(request.out_name);
    if (settings.format == PictureFormat::unknown) {
        std::fprintf(kit::message_stream(), "%s must end in .png or .pcx.\n",
                     shown(request.out_name).c_str());
        return false;
    }
    return true;
}

// The whole map, read only when it can be drawn: at most as many entries
// as a picture holds cells.
bool read_map(const MapRequest& request, const MapSettings& settings,
              std::vector<std::uint8_t>& map) {
    const MapKind& kind = *settings.kind;
    const std::uint64_t cell_pixels = kit::cell_pixels(*kind.cells);
    // One entry draws one cell, so the limit is the number of cells whose pixels fit an image,
    // times the bytes of an entry. With 8 x 8 cells, every 64 pixels of the image limit allow one
    // more entry.
    const std::uint64_t limit = kit::image_byte_limit / cell_pixels * entry_bytes(kind);
    const kit::FileRead read = kit::read_whole_file(request.map_name.c_str(), map, limit);
    // The limit comes from the picture, so the message names the picture and not the map.
    if (read.outcome == kit::ReadOutcome::too_large) {
        report_too_large(request);
        return false;
    }
    return !kit::report_failure(read.outcome, request.map_name);
}

// Turns each outcome of plan_map into its message, then checks the picture against the limits of
// the chosen file format. Only a true return leaves a plan that may be drawn.
bool plan(const MapRequest& request, const MapSettings& settings, std::size_t map_bytes,
          MapPlan& map_plan) {
    const MapKind& kind = *settings.kind;
    const std::string map = shown(request.map_name);
    switch (plan_map(kind, map_bytes, settings.layout, settings.columns, map_plan)) {
    case MapPlanOutcome::planned:
        break;
    case MapPlanOutcome::no_entries:
        std::fprintf(kit::message_stream(), "%s holds no entries.\n", map.c_str());
        return false;
    case MapPlanOutcome::part_entry:
        std::fprintf(kit::message_stream(), "%s is not a whole number of %zu-byte entries.\n",
                     map.c_str(), entry_bytes(kind));
        return false;
    case MapPlanOutcome::no_columns:
        // Reading the columns is sound here because no_columns comes only from the picture layout,
        // for which read_layout has insisted on them.
        std::fprintf(kit::message_stream(), "Columns must be 1 or more, not %s.\n",
                     shown(*request.columns).c_str());
        return false;
    case MapPlanOutcome::part_row:
        // For example, 100 entries in rows of 64 leave 36 over.
        std::fprintf(kit::message_stream(), "%s holds %zu entries, not whole rows of %lld.\n",
                     map.c_str(), map_bytes / entry_bytes(kind),
                     static_cast<long long>(settings.columns));
        return false;
    case MapPlanOutcome::not_layer_size:
        // This outcome needs a layout other than the default, so the request must have named one.
        // A 64x64 layer of 4-byte entries, for instance, is expected to be 4096 x 4 = 16384 bytes.
        std::fprintf(kit::message_stream(), "%s is %zu bytes long; a %s layer map is %lld.\n",
                     map.c_str(), map_bytes, request.layout->c_str(),
                     static_cast<long long>(layer_cells(settings.layout)) *
                         static_cast<long long>(entry_bytes(kind)));
        return false;
    case MapPlanOutcome::too_large:
        report_too_large(request);
        return false;
    }
    // This has to follow the plan, which supplies the width and height it tests.
    if (!format_can_hold(settings.format, map_plan.width, map_plan.height)) {
        std::fprintf(kit::message_stream(), "%s would be larger than a PCX image can hold.\n",
                     shown(request.out_name).c_str());
        return false;
    }
    return true;
}

// Every entry must name a cell of the ROM or the font.
bool check_codes(const MapRequest& request, const MapKind& kind,
                 std::span<const MapEntry> entries) {
    const std::optional<std::size_t> outside = first_code_outside(kind, entries);
    if (!outside) {
        return true;
    }
    // The entry's position is turned into a byte offset so that it can be found in the file: entry
    // 5 is at 0x14 with 4-byte entries and at 0xA with 2-byte ones.
    std::fprintf(kit::message_stream(), "%s: the entry at byte 0x%zX names %s %u; %s holds %zu.\n",
                 shown(request.map_name).c_str(), *outside * entry_bytes(kind), kind.cells->noun,
                 static_cast<unsigned>(entries[*outside].code), kind.cells->space_name,
                 cell_codes(kind));
    return false;
}

// The palette RAM image, whose banks must include every bank the map
// names; a grey ramp in every bank when none is named.
bool read_palette(const MapRequest& request, const MapSettings& settings, const MapUse& use,
                  PaletteRam& palette) {
    const MapKind& kind = *settings.kind;
    if (!request.palette_name) {
        // The ramp covers all the banks an entry of this kind can name, so the bank test further
        // down is not needed for it.
        palette = grey_palette_ram(kind);
        return true;
    }
    const kit::PaletteRamLoad load = kit::load_palette_ram(
        request.palette_name->c_str(), settings.palette_format, kind.banks, palette);
    if (kit::report_failure(load, *request.palette_name)) {
        return false;
    }
    const std::string name = shown(*request.palette_name);
    // Banks count from 0, so an image of 4 banks serves banks 0 to 3, and a map whose highest bank
    // is 4 is refused.
    if (static_cast<std::size_t>(use.highest_bank) >= palette.banks) {
        std::fprintf(kit::message_stream(), "%s holds %zu %s%s; the map uses %s %d.\n",
                     name.c_str(), palette.banks, kind.bank_noun, palette.banks == 1 ? "" : "s",
                     kind.bank_noun, use.highest_bank);
        return false;
    }
    return true;
}

// The ROM as the converters preload it: a shorter file as if padded with
// zeros, a longer one only up to the space.
bool read_rom(const MapRequest& request, const MapKind& kind, std::vector<std::uint8_t>& space) {
    // The buffer takes the full space whatever the file's length. cell_codes divides that same
    // space, so each code that passed check_codes has its bytes here.
    space.assign(kind.cells->space, 0);
    const kit::RomRegion region = kit::region_of(*kind.cells, request.rom_name.c_str(), 0);
    return !kit::report_failure(kit::rom_load(region, space), request.rom_name);
}

bool write_picture(const MapRequest& request, const MapSettings& settings, const MapPlan& map_plan,
                   std::span<const MapEntry> entries, std::span<const std::uint8_t> space,
                   const PaletteRam& palette, const MapUse& use) {
    const std::string name = shown(request.out_name);
    // Drawing needs the plan, the checked codes and the full space; run_map has all three ready
    // before it calls this.
    const std::vector<std::uint16_t> drawn =
        draw_map(*settings.kind, map_plan, entries, space, settings.orientation);
    kit::Image picture;
    const ColouredMap coloured =
        colour_map(map_plan, drawn, palette, use, settings.format == PictureFormat::png, picture);
    if (coloured.colours == MapColours::too_many) {
        std::fprintf(kit::message_stream(), "%s would need %zu colours; a PCX image holds 256.\n",
                     name.c_str(), coloured.colour_count);
        return false;
    }
    if (coloured.colours == MapColours::unsized) {
        report_too_large(request);
        return false;
    }
    // Turning comes after colouring, as it works on the finished image. From here on the image's
    // width and height are the plan's swapped.
    if (settings.turned) {
        // The kit turned the art a quarter clockwise; three more quarters
        // give it back as drawn.
        for (int quarter = 0; quarter < 3; ++quarter) {
            kit::turn_clockwise(picture);
        }
    }
    const std::vector<std::uint8_t> bytes = encode_map_picture(settings.format, picture);
    // An empty result means the encoding failed. Testing it before write_file keeps an empty
    // picture from being written.
    if (bytes.empty()) {
        kit::report(kit::FileMessage::unable_to_write, request.out_name);
        return false;
    }
    return !kit::report_failure(kit::write_file(request.out_name.c_str(), bytes), request.out_name);
}

const char* plural(long long count, const char* noun, const char* nouns) {
    // Zero takes the plural, as in English.
    return count == 1 ? noun : nouns;
}

// "Wrote 512 x 256 pixels of 64 x 32 cells (40 tiles in 6 banks) to
// out.png."
void report_written(const MapRequest& request, const MapKind& kind, const MapPlan& map_plan,
                    const MapUse& use) {
    // Kept in a named string because the printf below uses a pointer into it.
    const std::string bank_nouns = std::string(kind.bank_noun) + "s";
    // A picture drawn back for a turned monitor is as tall as the map is wide.
    const bool turned = request.rotate && *request.rotate == "270";
    // Only the pixel sizes are swapped: a map of 64 x 32 cells drawn at 512 x 256 is reported as
    // 256 x 512 pixels, still of 64 x 32 cells.
    const auto width = static_cast<long long>(turned ? map_plan.height : map_plan.width);
    const auto height = static_cast<long long>(turned ? map_plan.width : map_plan.height);
    std::printf("Wrote %lld x %lld pixels of %lld x %lld cells (%d %s in %d %s) to %s.\n", width,
                height, static_cast<long long>(map_plan.columns),
                static_cast<long long>(map_plan.rows), use.code_count,
                plural(use.code_count, kind.cells->noun, kind.cells->plural), use.bank_count,
                plural(use.bank_count, kind.bank_noun, bank_nouns.c_str()),
                shown(request.out_name).c_str());
}

} // namespace

// The first false ends the run as failed, its message already printed by the step that refused.
kit::RunOutcome run_map(const MapRequest& request) {
    const kit::RunFiles run_files;
    MapSettings settings;
    std::vector<std::uint8_t> map;
    MapPlan map_plan;
    // The order is a requirement: the read limit depends on the kind, the plan needs the columns,
    // the format and the map's length, and the file names are compared before any of them is read.
    if (!read_settings(request, settings) || !check_distinct_files(request) ||
        !check_picture_name(request, settings) || !read_map(request, settings, map) ||
        !plan(request, settings, map.size(), map_plan)) {
        return kit::RunOutcome::failed;
    }
    const MapKind& kind = *settings.kind;
    // By now the plan has shown that the bytes are a whole number of entries, and at least one.
    const std::vector<MapEntry> entries = kit::read_layer_map(map, kind.entries);
    const MapUse use = map_use(entries);
    PaletteRam palette;
    std::vector<std::uint8_t> space;
    // The codes are checked before anything is drawn, because draw_map slices the space without a
    // check of its own. The picture comes last, so a bad palette or ROM leaves the output file
    // alone.
    if (!check_codes(request, kind, entries) || !read_palette(request, settings, use, palette) ||
        !read_rom(request, kind, space) ||
        !write_picture(request, settings, map_plan, entries, space, palette, use)) {
        return kit::RunOutcome::failed;
    }
    // Printed only once the file has been written.
    report_written(request, kind, map_plan, use);
    return kit::RunOutcome::done;
}

} // namespace viewark
