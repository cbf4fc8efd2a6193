// Objark: cuts a sheet's animation frames into 16 x 16 parts, stores the
// unique ones as sprites in the 1 MB space of two sprite ROM images from an
// offset on, and writes the sprite entries of every frame, ready for sprite
// RAM, behind a frame index; optionally the palette RAM image of the
// parts' banks and a header of the frames and animations.
#include "access.h"
#include "console.h"
#include "converter_messages.h"
#include "decode.h"
#include "image_messages.h"
#include "lock.h"
#include "messages.h"
#include "number.h"
#include "objark_messages.h"
#include "object_cut.h"
#include "object_header.h"
#include "options.h"
#include "output_set.h"
#include "program_help.h"
#include "rom_image.h"
#include "same_file.h"

#include <array>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace {

const char* const banner = "Sheet to Taito F2 sprite object converter.\n";
const char* const usage =
    "Command syntax is: Objark [options] Offset Sheet Rom1 Rom2 Objects [Palette]";
const char* const arguments[] = {
    "Options, before the arguments:",
    "  --frame WxH            frames of W x H pixels in reading order (default: the whole sheet)",
    "  --frames FILE.json     the frames, tags and slices of Aseprite's JSON for the sheet",
    "  --origin X,Y           the origin of each frame, from its top left (default 0,0)",
    "  --cells MODE           fit (default: on the opaque pixels) or grid (on the frame's grid)",
    "  --dedup MODE           none, exact or flips (default): which parts share a sprite",
    "  --bank B               added to every bank number (default 0)",
    "  --chain                a frame whose parts fill a rectangle becomes one chain",
    "  --mirrored             each frame followed by its mirror image",
    "  --upright              store and place upright, to show on a screen not flipped",
    "  --header FILE          constants of the frames in C (.h) or assembler (.s, .asm, .inc)",
    "  --palette-format NAME  rgbx444 (the default), rgbx444-lsb, xrgb555 or xbgr555",
    "  --                     ends the options",
    "Offset   the byte of the 1 MB sprite space for the first sprite, a multiple of 128 from 128",
    "Sheet    the picture of the frames: PCX or PNG, indices or colours",
    "Rom1     the 524,288-byte ROM image of the space's first half; a missing one starts as zeros",
    "Rom2     the 524,288-byte ROM image of the space's second half; likewise",
    "Objects  the file to write: the frame index, then every frame's sprite entries",
    "Palette  optional: the palette RAM image of the banks, 32 bytes a bank (16 colours)",
};
const kit::ProgramHelp help = {"objark", KIT_VERSION, banner, usage, arguments};

// The largest JSON file read.
constexpr std::uint64_t json_file_limit = 16u << 20;

// One buffer holds both ROM images end to end, Rom1's half first, so a sprite's byte offset
// indexes it directly and a run of sprites may cross from one image into the other.
kit::RomImage<kit::sprite_kind.space> rom;
// Shared by the steps of convert: load_sheet fills the sheet, take_frames the frames and
// cut_frames the cut. Each step reads what the ones before it left here, so their order matters.
kit::Image sheet;
objark::SheetFrames frames;
objark::ObjectCut cut;

// The command line as convert uses it. The names are borrowed pointers that Run never frees.
struct Run {
    std::int64_t offset = 0;
    const char* sheet;
    const char* rom1;
    const char* rom2;
    const char* objects;
    const char* palette; // none when null
    const char* frames_file;
    const char* header;
    // Empty when no header was asked for; write_outputs builds the header text only when this
    // holds a value.
    std::optional<objark::HeaderLanguage> language;
};

// Indexes five positionals without counting them, so it must follow a read_command whose outcome
// was not a failure. The offset stays 0 until take_offset has checked its text.
Run take_arguments(const objark::Command& command) {
    const auto args = command.positionals;
    // The values follow the order of Run's fields. Most are plain const char*, so two in the wrong
    // order would still compile.
    return {0,
            args[1],
            args[2],
            args[3],
            args[4],
            args.size() > 5 ? args[5] : nullptr,
            command.frames_file,
            command.header,
            std::nullopt};
}

// The offset: a number, a whole sprite, and not sprite 0.
bool take_offset(const objark::Command& command, Run& run) {
    const char* text = command.positionals[0];
    const std::optional<std::int64_t> offset = kit::parse_offset(text);
    if (!offset) {
        kit::report_not_number(text);
        return false;
    }
    // With 128 bytes a sprite, 300 leaves 44 and is refused, while 256 passes. first_code relies
    // on this for an exact division.
    if (*offset % static_cast<std::int64_t>(kit::sprite_kind.cell_bytes) != 0) {
        objark::report_not_whole_sprite(text);
        return false;
    }
    // Multiples of 128 alone get this far, so 0 is the one non-negative offset refused here.
    if (*offset < static_cast<std::int64_t>(kit::sprite_kind.cell_bytes)) {
        objark::report_sprite_zero(text);
        return false;
    }
    run.offset = *offset;
    return true;
}

bool take_header(Run& run) {
    if (run.header == nullptr) {
        return true;
    }
    run.language = objark::header_language(run.header);
    if (!run.language) {
        objark::report_header_language(run.header);
        return false;
    }
    return true;
}

// Compares the names before anything is locked or read. The ROM images count as outputs although
// they are read too, since they are replaced at the end.
bool check_distinct_files(const Run& run) {
    std::vector<kit::RunFile> files = {{run.sheet, kit::FileRole::input}};
    if (run.frames_file != nullptr) {
        files.push_back({run.frames_file, kit::FileRole::input});
    }
    // The palette and the header are optional, so their null names are left out of the comparison.
    for (const char* output : {run.rom1, run.rom2, run.objects, run.palette, run.header}) {
        if (output != nullptr) {
            files.push_back({output, kit::FileRole::output});
        }
    }
    const kit::PlannedOutput outputs[] = {{run.rom1, kit::OutputRole::sprite_rom_image},
                                          {run.rom2, kit::OutputRole::sprite_rom_image},
                                          {run.objects, kit::OutputRole::objects_file},
                                          {run.palette, kit::OutputRole::bank_palettes},
                                          {run.header, kit::OutputRole::header_file}};
    // Both report functions return true when they printed a refusal, hence the negations. The
    // second check runs only if the first found nothing.
    return !kit::report_failure(kit::find_same_files(files), files) &&
           !kit::report_foreign_output(outputs);
}

// Brings the present ROM content into the buffer, so that the bytes around the new sprites are
// written back unchanged. It must run with the locks held, or another run's sprites could be lost.
bool preload_roms(std::span<const kit::RomRegion> regions) {
    for (const kit::RomRegion& region : regions) {
        if (kit::report_failure(kit::load_rom_region(region, rom), region)) {
            return false;
        }
    }
    return true;
}

// An empty palette name is said to save no palette, as the converters say.
const char* take_palette(const char* given) {
    // From here on null alone means no palette, which is the one case write_outputs tests for.
    if (given != nullptr && given[0] == '\0') {
        objark::report_palette_not_saved();
        return nullptr;
    }
    return given;
}

bool load_sheet(const Run& run) {
    return !kit::report_failure(kit::load_image_file(run.sheet, sheet), run.sheet);
}

// The frames: Aseprite's JSON, a grid, or the whole sheet.
bool take_frames(const objark::Command& command, const Run& run) {
    // The rectangles of the JSON are not compared with the sheet here; cut_objects does that
    // before it reads a pixel.
    if (run.frames_file != nullptr) {
        std::vector<std::uint8_t> json;
        if (kit::report_failure(
                kit::read_whole_file(run.frames_file, json, json_file_limit).outcome,
                run.frames_file)) {
            return false;
        }
        return !objark::report_failure(objark::read_aseprite_sheet(json, frames), run.frames_file);
    }
    // Without --frame the whole sheet is one frame, so the sheet must be loaded by now. A 64 x 32
    // sheet with --frame 32x32 gives two frames.
    const objark::Point size =
        command.frame_size.value_or(objark::Point{sheet.width, sheet.height});
    if (!objark::frames_fill_sheet(sheet.width, sheet.height, size.x, size.y)) {
        objark::report_not_whole_frames(run.sheet, sheet.width, sheet.height, size);
        return false;
    }
    frames = objark::grid_frames(sheet.width, sheet.height, size.x, size.y);
    return true;
}

// The sprite number of the offset: byte 256 is sprite 2. The cut and the header both take it from
// here, so their numbers agree.
int first_code(const Run& run) {
    return static_cast<int>(run.offset / static_cast<std::int64_t>(kit::sprite_kind.cell_bytes));
}

bool cut_frames(const objark::Command& command, const Run& run) {
    // The file a refusal names: the JSON when the frames came from it, otherwise the sheet.
    const char* from = run.frames_file != nullptr ? run.frames_file : run.sheet;
    const objark::CutOutcome outcome =
        objark::cut_objects(sheet, frames, command.settings, first_code(run), cut);
    return !objark::report_failure(outcome, cut, from);
}

// Can run only after the cut, as the number of sprites is known once the repeated parts are
// merged. It must come before store_sprites, which takes its subspans unchecked. At offset
// 1,048,448 the space has 128 bytes left, enough for one sprite.
bool check_room(const Run& run) {
    const auto sprites = static_cast<std::int64_t>(kit::tile_count(cut.tiles));
    if (!kit::cells_fit(sprites, run.offset, kit::sprite_kind.cell_bytes, kit::sprite_kind.space)) {
        kit::report_no_room(kit::sprite_kind, sprites, run.offset);
        return false;
    }
    return true;
}

// Writes into the buffer in memory; the files change in write_outputs. Tile s goes to offset + s *
// 128, which matches the code cut_objects gave it: with offset 256, tile 3 lies at byte 640 and
// has code 5.
void store_sprites(const objark::Command& command, const Run& run) {
    const std::size_t sprites = kit::tile_count(cut.tiles);
    const std::size_t bytes = kit::sprite_kind.cell_bytes;
    for (std::size_t s = 0; s < sprites; ++s) {
        // The orientation is the one cut_objects placed the parts by. Pixels and positions must
        // turn together, or a frame would come out with its parts in the right places but each
        // upside down.
        kit::encode_cell(
            kit::sprite_kind, command.settings.orientation, kit::tile_pixels(cut.tiles, s),
            std::span(rom).subspan(static_cast<std::size_t>(run.offset) + s * bytes, bytes));
    }
}

// Every output is made complete before any takes its place, so that a
// failure leaves every file as it was.
bool write_outputs(const objark::Command& command, const Run& run,
                   std::span<const kit::RomRegion> regions) {
    // The output table below holds views, so this vector and the header string must stay alive and
    // unchanged until the commit.
    const std::vector<std::uint8_t> objects = kit::object_list_bytes(cut.list);
    std::string header;
    if (run.language) {
        const objark::HeaderRun header_run = {objark::constant_stem(run.objects), first_code(run),
                                              command.settings.mirrored};
        header = objark::object_header(*run.language, run.header, header_run, frames, cut);
    }
    const std::span<const std::uint8_t> header_bytes(
        reinterpret_cast<const std::uint8_t*>(header.data()), header.size());
    const std::array<std::pair<const char*, std::span<const std::uint8_t>>, 5> outputs = {
        {{run.rom1,
          std::span<const std::uint8_t>(rom).subspan(regions[0].first, regions[0].length)},
         {run.rom2,
          std::span<const std::uint8_t>(rom).subspan(regions[1].first, regions[1].length)},
         {run.objects, objects},
         {run.palette, cut.colours.palette},
         {run.header, header_bytes}}};
    kit::OutputSet set;
    // The staged names in stage order. Skipped outputs are missing from it, so a failed index from
    // the commit is looked up here and not in the table of five.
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
    const kit::SetOutcome committed = set.commit();
    if (committed.outcome != kit::WriteOutcome::ok) {
        // An index past the staged names belongs to no single file, and the message then names
        // Rom1.
        const char* failed = committed.failed < staged.size() ? staged[committed.failed] : run.rom1;
        return !kit::report_failure(committed.outcome, failed);
    }
    return true;
}

// Converts the sheet as the command line asks, each step printing why it
// stopped.
kit::RunOutcome convert(int argc, char** argv) {
    objark::Command command;
    if (objark::report_failure(objark::read_command(argc, argv, command), usage)) {
        return kit::RunOutcome::failed;
    }
    Run run = take_arguments(command);
    // These checks need nothing but the command line, so a mistyped argument is refused before a
    // lock is taken or a file is loaded.
    if (!take_offset(command, run) || !take_header(run) || !check_distinct_files(run)) {
        return kit::RunOutcome::failed;
    }
    // The ROM images stay locked from before their preload until their new
    // content is in place, so that runs on one ROM image take turns.
    const std::array<kit::RomRegion, 2> regions = {kit::region_of(kit::sprite_kind, run.rom1, 0),
                                                   kit::region_of(kit::sprite_kind, run.rom2, 1)};
    const std::array<const char*, 2> locked = {run.rom1, run.rom2};
    // Declared outside the condition so that it lives until convert returns, past write_outputs.
    kit::FileLocks locks;
    if (kit::report_failure(kit::lock_for_update(locked, locks)) || !preload_roms(regions)) {
        return kit::RunOutcome::failed;
    }
    run.palette = take_palette(run.palette);
    // Each step needs the one before: a grid needs the sheet's size, the cut needs the frames, and
    // the room check needs the cut's sprite count.
    if (!load_sheet(run) || !take_frames(command, run) || !cut_frames(command, run) ||
        !check_room(run)) {
        return kit::RunOutcome::failed;
    }
    store_sprites(command, run);
    if (!write_outputs(command, run, regions)) {
        return kit::RunOutcome::failed;
    }
    // Reported after the outputs are in place, so that a failed run never claims to have stored
    // sprites.
    kit::report_stored(kit::sprite_kind, static_cast<std::int64_t>(kit::tile_count(cut.tiles)),
                       run.offset);
    objark::report_cut(cut, run.objects);
    return kit::RunOutcome::done;
}

} // namespace

int main(int argc, char** argv) {
    // Set before the first byte goes to standard output, so that the banner and the report lines
    // are written in one mode.
    kit::use_binary_stdout();
    // Keeps refusals and notes apart from the banner and the report lines on standard output.
    kit::send_messages_to(kit::MessageStream::standard_error);
    if (kit::answered_help(argc, argv, help)) {
        return 0;
    }
    std::fputs(banner, stdout);
    return kit::exit_status(convert(argc, argv));
}
