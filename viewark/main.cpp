// Viewark: draws the tiles, sprites or font characters of ROM data as the
// converters store them into a PNG or PCX picture, so that a ROM image can
// be seen, checked, and converted back; and draws a layer map with its tiles
// and palette RAM as the board shows it.
#include "cell_kind.h"
#include "command_line.h"
#include "converter_messages.h"
#include "map_run.h"
#include "objects_run.h"
#include "orientation.h"
#include "palette_file.h"
#include "palette_format.h"
#include "picture.h"
#include "picture_file.h"

#include "access.h"
#include "console.h"
#include "messages.h"
#include "names.h"
#include "number.h"
#include "replace.h"
#include "rom_image.h"
#include "run_files.h"
#include "same_file.h"

#include <algorithm>
#include <array>
#include <cinttypes>
#include <cstdio>
#include <string>
#include <string_view>

namespace {

// Printed ahead of every outcome but --version, whose line stands alone on standard output.
const char* const banner = "Taito F2 ROM viewer.\n";

// The ROM space of the largest layout, the picture and the palette file.
std::array<std::uint8_t, kit::largest_space> space;
kit::Image picture;
std::array<std::uint8_t, kit::palette_file_size> palette_file;

// The numbers and words of the command line, checked.
struct Numbers {
    std::int64_t offset = 0;
    std::optional<std::int64_t> count;
    std::int64_t columns = 0;
    kit::PaletteFormat palette_format = kit::PaletteFormat::rgbx444;
    kit::Orientation orientation = kit::Orientation::flipped;
};

// Reports a bad number itself, so callers only pass the failure on; value is then left as it was.
bool read_number(const std::string& text, std::int64_t& value) {
    const std::optional<std::int64_t> number = kit::parse_offset(text.c_str());
    if (!number) {
        kit::report_not_number(text);
        return false;
    }
    value = *number;
    return true;
}

// The kind's columns, which make the whole space a near-square picture, or
// fewer for fewer cells, so that a short row is not padded out.
std::int64_t default_columns(const kit::CellKind& layout, const Numbers& numbers) {
    const std::int64_t cells =
        numbers.count.value_or(viewark::default_count(layout, numbers.offset));
    // With 128 as the kind's columns, 5 cells give 5 columns, 1000 give 128 and none gives 1. The
    // lower bound keeps the default from being refused as no columns, and picture_columns must be
    // at least 1 for the clamp to be valid.
    return std::clamp<std::int64_t>(cells, 1, layout.picture_columns);
}

bool read_numbers(const viewark::ViewRequest& request, Numbers& numbers) {
    if (!read_number(request.offset_text, numbers.offset)) {
        return false;
    }
    if (request.count_text) {
        std::int64_t count = 0;
        if (!read_number(*request.count_text, count)) {
            return false;
        }
        numbers.count = count;
    }
    if (request.columns_text) {
        if (!read_number(*request.columns_text, numbers.columns)) {
            return false;
        }
    } else {
        // The offset and the count have to be read by now, as the default is worked out from both.
        numbers.columns = default_columns(*request.layout, numbers);
    }
    numbers.orientation = request.upright ? kit::Orientation::upright : kit::Orientation::flipped;
    if (request.palette_format) {
        // The name is checked even when no palette file is given; the grey ramp then makes no use
        // of the format.
        const std::optional<kit::PaletteFormat> format =
            kit::palette_format_named(*request.palette_format);
        if (!format) {
            kit::report_unknown_palette_format(request.palette_format->c_str());
            return false;
        }
        numbers.palette_format = *format;
    }
    return true;
}

// No file of the run may be read from the picture's file; the ROM files and
// the palette file are only read, and may be one file.
bool check_distinct_files(const viewark::ViewRequest& request) {
    // Room for two ROM files, the palette file and the picture. The additions below are not
    // counted against the size, so a kind of three ROM files needs a larger array.
    std::array<kit::RunFile, 4> files{};
    std::size_t count = 0;
    for (const std::string& name : request.rom_names) {
        files[count++] = {name.c_str(), kit::FileRole::input};
    }
    if (request.palette_name) {
        files[count++] = {request.palette_name->c_str(), kit::FileRole::input};
    }
    files[count++] = {request.out_name.c_str(), kit::FileRole::output};
    // Only the places filled so far are compared: one ROM file without a palette makes two, not
    // four.
    const std::span<const kit::RunFile> run_files = std::span(files).first(count);
    const kit::PlannedOutput outputs[] = {{request.out_name.c_str(), kit::OutputRole::picture}};
    return !kit::report_failure(kit::find_same_files(run_files), run_files) &&
           !kit::report_foreign_output(outputs);
}

bool check_picture_name(const std::string& name, viewark::PictureFormat& format) {
    format = viewark::picture_format_of(name);
    if (format == viewark::PictureFormat::unknown) {
        std::fprintf(kit::message_stream(), "%s must end in .png or .pcx.\n",
                     kit::printable_name(name).c_str());
        return false;
    }
    return true;
}

// The cells and the picture's size, refused before any file is read.
bool plan(const viewark::ViewRequest& request, const Numbers& numbers,
          viewark::PictureFormat format, viewark::PicturePlan& plan) {
    const kit::CellKind& layout = *request.layout;
    const std::string out = kit::printable_name(request.out_name);
    switch (viewark::plan_picture(layout, numbers.offset, numbers.count, numbers.columns, plan)) {
    case viewark::PlanOutcome::planned:
        break;
    case viewark::PlanOutcome::no_columns:
        // columns_text is set whenever this case is reached: default_columns gives 1 or more, so a
        // number of columns below 1 can only have been typed.
        std::fprintf(kit::message_stream(), "Columns must be 1 or more, not %s.\n",
                     kit::printable_name(*request.columns_text).c_str());
        return false;
    case viewark::PlanOutcome::no_room:
        // The count is worked out again because numbers.count is empty when none was typed and the
        // message has to name one.
        kit::report_no_room(layout,
                            numbers.count.value_or(viewark::default_count(layout, numbers.offset)),
                            numbers.offset);
        return false;
    case viewark::PlanOutcome::no_cells:
        std::fprintf(kit::message_stream(), "%s would show no %s.\n", out.c_str(), layout.plural);
        return false;
    }
    if (!viewark::format_can_hold(format, plan.width, plan.height)) {
        std::fprintf(kit::message_stream(), "%s would be larger than a PCX image can hold.\n",
                     out.c_str());
        return false;
    }
    // Tested for both formats, and here rather than only in write_picture, so that a picture too
    // large is refused without reading the ROM files.
    if (!viewark::picture_fits_image(plan)) {
        std::fprintf(kit::message_stream(), "%s would be too large (at most %" PRIu64 " pixels).\n",
                     out.c_str(), kit::image_byte_limit);
        return false;
    }
    return true;
}

// The colours of the palette file, or the grey ramp when none is named.
bool read_palette(const viewark::ViewRequest& request, kit::PaletteFormat format,
                  kit::ImagePalette& palette) {
    if (!request.palette_name) {
        palette = kit::grey_ramp(request.layout->colour_bits);
        return true;
    }
    const char* name = request.palette_name->c_str();
    const kit::FileRead read = kit::read_file_prefix(name, palette_file);
    if (kit::report_failure(read.outcome, name)) {
        return false;
    }
    // palette_of_file gets the whole array however much was read, so a file of another size has to
    // be stopped here.
    if (read.size != kit::palette_file_size) {
        std::fprintf(kit::message_stream(), "%s is not a 32-byte palette file.\n",
                     kit::printable_name(name).c_str());
        return false;
    }
    palette = kit::palette_of_file(palette_file, format);
    return true;
}

// Each file fills its part of the space as a converter preloads it: a
// shorter file as if padded with zeros, a longer one only up to its part.
bool read_rom_files(const viewark::ViewRequest& request) {
    // The index of a name decides which part of the space its file fills, so the order on the
    // command line counts: two sprite files given the wrong way round would trade halves.
    for (std::size_t file = 0; file < request.rom_names.size(); ++file) {
        const char* name = request.rom_names[file].c_str();
        const kit::RomRegion region = kit::region_of(*request.layout, name, file);
        if (kit::report_failure(kit::rom_load(region, space), name)) {
            return false;
        }
    }
    return true;
}

// The picture is drawn and encoded in memory before write_file is called, so a failure in either
// of those steps does not touch the output file.
bool write_picture(const viewark::ViewRequest& request, const viewark::PicturePlan& plan,
                   viewark::PictureFormat format, const kit::ImagePalette& palette,
                   kit::Orientation orientation) {
    const char* name = request.out_name.c_str();
    // Only the kind's own bytes are handed on, not the rest of the array. The kind's space must
    // not exceed largest_space, or first would go past the end.
    const std::span<const std::uint8_t> rom = std::span(space).first(request.layout->space);
    if (!viewark::draw_picture(*request.layout, plan, rom, palette, picture, orientation)) {
        std::fprintf(kit::message_stream(), "%s would be too large (at most %" PRIu64 " pixels).\n",
                     kit::printable_name(name).c_str(), kit::image_byte_limit);
        return false;
    }
    const std::vector<std::uint8_t> bytes =
        viewark::encode_picture(format, picture, request.layout->colour_bits);
    // No bytes at all stands for a failed encoding, and is reported as a failed write so that no
    // empty file is made.
    if (bytes.empty()) {
        kit::report(kit::FileMessage::unable_to_write, name);
        return false;
    }
    return !kit::report_failure(kit::write_file(name, bytes), name);
}

// "Wrote 1024 x 1024 pixels of 16384 tiles (bytes 0x0 to 0x7FFFF) to
// out.png."
void report_written(const viewark::ViewRequest& request, const viewark::PicturePlan& plan) {
    const kit::CellKind& layout = *request.layout;
    // 16384 tiles of 32 bytes from offset 0 end at 16384 * 32 - 1 = 524287, or 0x7FFFF. The cell
    // size is cast so that the sum stays signed, and plan has refused a picture of no cells, for
    // which this byte would lie before the offset.
    const auto last = static_cast<unsigned long long>(
        plan.offset + plan.count * static_cast<std::int64_t>(layout.cell_bytes) - 1);
    std::printf("Wrote %lld x %lld pixels of %lld %s (bytes 0x%llX to 0x%llX) to %s.\n",
                static_cast<long long>(plan.width), static_cast<long long>(plan.height),
                static_cast<long long>(plan.count), plan.count == 1 ? layout.noun : layout.plural,
                static_cast<unsigned long long>(plan.offset), last,
                kit::printable_name(request.out_name).c_str());
}

// Runs the steps in order and stops at the first that fails, which has reported its own reason by
// then. read_numbers fills what plan and read_palette use, and plan fills what write_picture
// draws. The checks on names and sizes come before the reading, and the writing comes last.
kit::RunOutcome view(const viewark::ViewRequest& request) {
    // Not used by name: what matters is its lifetime, which spans the steps below.
    const kit::RunFiles run_files;
    Numbers numbers;
    viewark::PictureFormat format = viewark::PictureFormat::unknown;
    viewark::PicturePlan picture_plan;
    kit::ImagePalette palette{};
    if (!read_numbers(request, numbers) || !check_distinct_files(request) ||
        !check_picture_name(request.out_name, format) ||
        !plan(request, numbers, format, picture_plan) ||
        !read_palette(request, numbers.palette_format, palette) || !read_rom_files(request) ||
        !write_picture(request, picture_plan, format, palette, numbers.orientation)) {
        return kit::RunOutcome::failed;
    }
    report_written(request, picture_plan);
    return kit::RunOutcome::done;
}

} // namespace

int main(int argc, char** argv) {
    // Both settings have to be in place before the first output, for the objects run too.
    kit::use_binary_stdout();
    kit::send_messages_to(kit::MessageStream::standard_error);
    // objects is taken out here, before read_command_line, which would only answer own_reader; the
    // switch below has no case for that status.
    if (argc >= 2 && std::string_view(argv[1]) == viewark::objects_command) {
        std::fputs(banner, stdout);
        return kit::exit_status(viewark::run_objects(argc - 1, argv + 1));
    }
    const viewark::CommandLine line = viewark::read_command_line(argc, argv, KIT_VERSION);
    switch (line.status) {
    case viewark::CommandStatus::version:
        std::fputs(line.text.c_str(), stdout);
        return 0;
    case viewark::CommandStatus::help:
        std::fputs(banner, stdout);
        std::fputs(line.text.c_str(), stdout);
        return 0;
    case viewark::CommandStatus::refused:
        std::fputs(banner, stdout);
        // The reason goes to standard error while the banner stays on standard output.
        std::fprintf(kit::message_stream(), "%s\n", line.text.c_str());
        return 1;
    case viewark::CommandStatus::run:
        break;
    }
    std::fputs(banner, stdout);
    // map is set only for the map subcommand, whose request is separate; the others that reach
    // this point are kinds of cell.
    return kit::exit_status(line.map ? viewark::run_map(*line.map) : view(line.request));
}
