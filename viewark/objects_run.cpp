/*
 * Draws the frames of an Objects file into one PNG or PCX picture. run_objects drives the steps in
 * a fixed order: parse the words, check the files, read the list, plan the picture, then load
 * palette and ROMs, draw and write. One ObjectsRequest carries the choices; read_request and
 * check_files fill it and the later steps only read it. Each step prints why it stopped and
 * returns false, which ends the run. The picture is written last, so an earlier failure writes
 * nothing to it.
 */
#include "objects_run.h"

#include "map_picture.h"
#include "objects_picture.h"
#include "picture_file.h"

#include "access.h"
#include "console.h"
#include "converter_messages.h"
#include "long_options.h"
#include "names.h"
#include "palette_ram_messages.h"
#include "replace.h"
#include "rom_image.h"
#include "run_files.h"
#include "same_file.h"

#include <array>
#include <cinttypes>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace viewark {

namespace {

const char* const objects_usage =
    "Command syntax is: Viewark objects [--palette FILE] [--palette-format NAME] [--upright] "
    "Objects Rom1 Rom2 Picture";

// The largest Objects file read: a full index and every entry it can name.
constexpr std::uint64_t objects_file_limit = 4u << 20;

// Holds borrowed pointers to the command's own words, so it must not outlive argv. A null palette
// means that none was given and grey is used. The format stays unknown until check_files has
// looked at the picture's name.
struct ObjectsRequest {
    const char* objects = nullptr;
    const char* rom1 = nullptr;
    const char* rom2 = nullptr;
    const char* picture = nullptr;
    const char* palette = nullptr;
    kit::PaletteFormat palette_format = kit::PaletteFormat::rgbx444;
    kit::Orientation orientation = kit::Orientation::flipped;
    PictureFormat format = PictureFormat::unknown;
};

std::string shown(const char* name) {
    return kit::printable_name(name);
}

// Tells the option scanner whether an option stands alone or takes a value. Each name accepted
// here also needs its branch in read_request's callback.
kit::OptionKind kind_of(std::string_view name) {
    if (name == "--upright") {
        return kit::OptionKind::flag;
    }
    if (name == "--palette" || name == "--palette-format") {
        return kit::OptionKind::with_value;
    }
    return kit::OptionKind::none;
}

bool read_request(int argc, const char* const* argv, ObjectsRequest& request) {
    const std::span<const char* const> arguments(argv, static_cast<std::size_t>(argc));
    // Kept as text until the scan and the argument count have passed, so a syntax error is
    // reported before an unknown format name.
    const char* format = nullptr;
    kit::OptionScanOutcome scan =
        kit::scan_long_options(arguments, kind_of, [&](std::string_view name, const char* value) {
            if (name == "--upright") {
                request.orientation = kit::Orientation::upright;
            } else if (name == "--palette") {
                request.palette = value;
            } else {
                // The last branch takes whatever kind_of accepts beyond the two names above, which
                // today is --palette-format alone. A new option without its own branch would have
                // its value stored as the format name.
                format = value;
            }
            return true;
        });
    // Exactly four positionals are required. This has to come before the scan's failure is
    // reported and before the four are indexed below.
    kit::count_arguments(scan, 4, 4);
    if (kit::report_failure(scan, {"viewark", objects_usage})) {
        return false;
    }
    request.objects = scan.positionals[0];
    request.rom1 = scan.positionals[1];
    request.rom2 = scan.positionals[2];
    request.picture = scan.positionals[3];
    if (format != nullptr) {
        const std::optional<kit::PaletteFormat> named = kit::palette_format_named(format);
        if (!named) {
            kit::report_unknown_palette_format(format);
            return false;
        }
        request.palette_format = *named;
    }
    return true;
}

// Settles everything that can be judged from the request before the Objects file is read. The
// same-file check sees all names with their roles, so that the picture cannot replace one of its
// own inputs.
bool check_files(ObjectsRequest& request) {
    std::vector<kit::RunFile> files = {{request.objects, kit::FileRole::input},
                                       {request.rom1, kit::FileRole::input},
                                       {request.rom2, kit::FileRole::input}};
    // The palette joins the list only when given, since the pointer is null otherwise.
    if (request.palette != nullptr) {
        files.push_back({request.palette, kit::FileRole::input});
    }
    files.push_back({request.picture, kit::FileRole::output});
    const kit::PlannedOutput outputs[] = {{request.picture, kit::OutputRole::picture}};
    if (kit::report_failure(kit::find_same_files(files), files) ||
        kit::report_foreign_output(outputs)) {
        return false;
    }
    // The ending alone picks the format. Unknown has to be refused here, because
    // encode_map_picture returns no bytes for it and the user would only learn at the end that
    // writing failed.
    request.format = picture_format_of(request.picture);
    if (request.format == PictureFormat::unknown) {
        std::fprintf(kit::message_stream(), "%s must end in .png or .pcx.\n",
                     shown(request.picture).c_str());
        return false;
    }
    return true;
}

// Reads the whole file up to objects_file_limit, 4,194,304 bytes, then parses it into the list.
// The list is to be used only after a true return.
bool read_objects(const ObjectsRequest& request, kit::ObjectList& list) {
    std::vector<std::uint8_t> bytes;
    if (kit::report_failure(
            kit::read_whole_file(request.objects, bytes, objects_file_limit).outcome,
            request.objects)) {
        return false;
    }
    const kit::ObjectListOutcome read = kit::read_object_list(bytes, list);
    switch (read.status) {
    case kit::ObjectListStatus::read:
        return true;
    case kit::ObjectListStatus::too_short:
        std::fprintf(kit::message_stream(),
                     "%s is not an Objects file: its index or entries are cut short.\n",
                     shown(request.objects).c_str());
        return false;
    // Leaves the switch for the message below, the one failure that can name a frame.
    case kit::ObjectListStatus::frame_outside:
        break;
    }
    std::fprintf(kit::message_stream(), "%s: frame %zu names entries past the last.\n",
                 shown(request.objects).c_str(), read.frame);
    return false;
}

bool plan(const ObjectsRequest& request, const kit::ObjectList& list, ObjectsPlan& plan) {
    if (!plan_objects(list, request.orientation, plan)) {
        std::fprintf(kit::message_stream(), "%s would show no sprites.\n",
                     shown(request.picture).c_str());
        return false;
    }
    // Compared before draw_objects builds its 16-bit value for each pixel, so a picture over the
    // limit costs no drawing.
    if (plan.picture.width * plan.picture.height >
        static_cast<std::int64_t>(kit::image_byte_limit)) {
        std::fprintf(kit::message_stream(), "%s would be too large (at most %" PRIu64 " pixels).\n",
                     shown(request.picture).c_str(), kit::image_byte_limit);
        return false;
    }
    return true;
}

// Takes the palette from the file, or a grey one when no file was named. It needs the finished
// MapUse, because a palette file is accepted only if it reaches the highest bank the entries use.
bool read_palette(const ObjectsRequest& request, const MapUse& use, PaletteRam& palette) {
    if (request.palette == nullptr) {
        palette = grey_palette_ram(background_map);
        return true;
    }
    const kit::PaletteRamLoad load =
        kit::load_palette_ram(request.palette, request.palette_format, kit::palette_banks, palette);
    if (kit::report_failure(load, request.palette)) {
        return false;
    }
    const std::string name = shown(request.palette);
    // Banks count from 0, so a file of 4 banks serves banks 0 to 3: highest bank 3 passes and 4 is
    // refused.
    if (static_cast<std::size_t>(use.highest_bank) >= palette.banks) {
        std::fprintf(kit::message_stream(), "%s holds %zu bank%s; the objects use bank %d.\n",
                     name.c_str(), palette.banks, palette.banks == 1 ? "" : "s", use.highest_bank);
        return false;
    }
    return true;
}

bool read_space(const ObjectsRequest& request, std::vector<std::uint8_t>& space) {
    // Filled with zeros at full size first, so bytes that no ROM file covers read as 0.
    space.assign(kit::sprite_kind.space, 0);
    for (std::size_t file = 0; file < 2; ++file) {
        const char* name = file == 0 ? request.rom1 : request.rom2;
        // The file number, 0 for Rom1 and 1 for Rom2, goes into the region that is loaded, so
        // swapping the two names on the command line changes the picture.
        if (kit::report_failure(kit::rom_load(kit::region_of(kit::sprite_kind, name, file), space),
                                name)) {
            return false;
        }
    }
    return true;
}

// Draws palette places first, then lets colour_map turn them into an image the chosen format can
// hold, encodes that and writes it. The orientation must be the one given to plan_objects, as the
// plan's origin and size depend on it.
bool write_picture(const ObjectsRequest& request, const kit::ObjectList& list,
                   const ObjectsPlan& objects_plan, std::span<const std::uint8_t> space,
                   const PaletteRam& palette, const MapUse& use) {
    const std::vector<std::uint16_t> drawn =
        draw_objects(list, objects_plan, space, request.orientation);
    kit::Image picture;
    // The flag is true only for PNG, the format that encode_map_picture can also write from an
    // image of colours. A PCX needs indices, so too many colours end the run below.
    const ColouredMap coloured = colour_map(objects_plan.picture, drawn, palette, use,
                                            request.format == PictureFormat::png, picture);
    if (coloured.colours == MapColours::too_many) {
        std::fprintf(kit::message_stream(), "%s would need %zu colours; a PCX image holds 256.\n",
                     shown(request.picture).c_str(), coloured.colour_count);
        return false;
    }
    // An image that could not be sized is not encoded. It becomes an empty result, so that it and
    // a failed encoding share one message.
    const std::vector<std::uint8_t> bytes = coloured.colours == MapColours::unsized
                                                ? std::vector<std::uint8_t>()
                                                : encode_map_picture(request.format, picture);
    if (bytes.empty()) {
        kit::report(kit::FileMessage::unable_to_write, request.picture);
        return false;
    }
    // report_failure is true when something went wrong, hence the negation.
    return !kit::report_failure(kit::write_file(request.picture, bytes), request.picture);
}

// "Wrote 192 x 48 pixels of 4 frames (9 sprites in 1 bank) to hero.png."
void report_written(const ObjectsRequest& request, const kit::ObjectList& list,
                    const ObjectsPlan& objects_plan, const MapUse& use) {
    std::printf("Wrote %lld x %lld pixels of %zu frame%s (%d sprite%s in %d bank%s) to %s.\n",
                static_cast<long long>(objects_plan.picture.width),
                static_cast<long long>(objects_plan.picture.height), list.frames.size(),
                list.frames.size() == 1 ? "" : "s", use.code_count, use.code_count == 1 ? "" : "s",
                use.bank_count, use.bank_count == 1 ? "" : "s", shown(request.picture).c_str());
}

} // namespace

kit::RunOutcome run_objects(int argc, const char* const* argv) {
    const kit::RunFiles run_files;
    ObjectsRequest request;
    kit::ObjectList list;
    ObjectsPlan objects_plan;
    // The || chain stops at the first failure, and its order matters: each step uses what the ones
    // before it filled in.
    if (!read_request(argc, argv, request) || !check_files(request) ||
        !read_objects(request, list) || !plan(request, list, objects_plan)) {
        return kit::RunOutcome::failed;
    }
    // The banks in use come from the list's entries and must be known before the palette is read,
    // since read_palette checks against them.
    const std::vector<MapEntry> entries = object_map_entries(list);
    const MapUse use = map_use(entries);
    PaletteRam palette;
    std::vector<std::uint8_t> space;
    if (!read_palette(request, use, palette) || !read_space(request, space) ||
        !write_picture(request, list, objects_plan, space, palette, use)) {
        return kit::RunOutcome::failed;
    }
    report_written(request, list, objects_plan, use);
    return kit::RunOutcome::done;
}

} // namespace viewark
