// Viewark: draws the tiles, sprites or font characters of ROM data as the
// converters store them into a PNG or PCX picture, so that a ROM image can
// be seen, checked, and converted back.
#include "cell_kind.h"
#include "command_line.h"
#include "converter_messages.h"
#include "picture.h"
#include "picture_file.h"

#include "access.h"
#include "console.h"
#include "messages.h"
#include "number.h"
#include "replace.h"
#include "rom_image.h"
#include "same_file.h"

#include <array>
#include <cinttypes>
#include <cstdio>

namespace {

const char* const banner = "Taito F2 ROM viewer.\n";

// The ROM space of the largest layout, the picture and the palette file.
std::array<std::uint8_t, kit::largest_space> space;
kit::Image picture;
std::array<std::uint8_t, kit::palette_file_size> palette_file;

// The numbers of the command line, checked.
struct Numbers {
    std::int64_t offset = 0;
    std::optional<std::int64_t> count;
    std::int64_t columns = 0;
};

bool read_number(const std::string& text, std::int64_t& value) {
    const std::optional<std::int64_t> number = kit::parse_offset(text.c_str());
    if (!number) {
        kit::report_not_number(text);
        return false;
    }
    value = *number;
    return true;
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
    numbers.columns = request.layout->picture_columns;
    return !request.columns_text || read_number(*request.columns_text, numbers.columns);
}

// No file of the run may be read from the picture's file; the ROM files and
// the palette file are only read, and may be one file.
bool check_distinct_files(const viewark::ViewRequest& request) {
    std::array<kit::RunFile, 4> files{};
    std::size_t count = 0;
    for (const std::string& name : request.rom_names) {
        files[count++] = {name.c_str(), kit::FileRole::input};
    }
    if (request.palette_name) {
        files[count++] = {request.palette_name->c_str(), kit::FileRole::input};
    }
    files[count++] = {request.out_name.c_str(), kit::FileRole::output};
    return kit::reported_distinct_files(std::span(files).first(count));
}

bool check_picture_name(const std::string& name, viewark::PictureFormat& format) {
    format = viewark::picture_format_of(name);
    if (format == viewark::PictureFormat::unknown) {
        std::printf("%s must end in .png or .pcx.\n", name.c_str());
        return false;
    }
    return true;
}

// The cells and the picture's size, refused before any file is read.
bool plan(const viewark::ViewRequest& request, const Numbers& numbers,
          viewark::PictureFormat format, viewark::PicturePlan& plan) {
    const kit::CellKind& layout = *request.layout;
    switch (viewark::plan_picture(layout, numbers.offset, numbers.count, numbers.columns, plan)) {
    case viewark::PlanOutcome::planned:
        break;
    case viewark::PlanOutcome::no_columns:
        std::printf("Columns must be 1 or more, not %s.\n", request.columns_text->c_str());
        return false;
    case viewark::PlanOutcome::no_room:
        kit::report_no_room(layout,
                            numbers.count.value_or(viewark::default_count(layout, numbers.offset)),
                            numbers.offset);
        return false;
    case viewark::PlanOutcome::no_cells:
        std::printf("%s would show no %s.\n", request.out_name.c_str(), layout.plural);
        return false;
    }
    if (!viewark::format_can_hold(format, plan.width, plan.height)) {
        std::printf("%s would be larger than a PCX image can hold.\n", request.out_name.c_str());
        return false;
    }
    if (!viewark::picture_fits_image(plan)) {
        std::printf("%s would be too large (at most %" PRIu64 " pixels).\n",
                    request.out_name.c_str(), kit::image_byte_limit);
        return false;
    }
    return true;
}

// The colours of the palette file, or the grey ramp when none is named.
bool read_palette(const viewark::ViewRequest& request, kit::ImagePalette& palette) {
    if (!request.palette_name) {
        palette = kit::grey_ramp(request.layout->colour_bits);
        return true;
    }
    const char* name = request.palette_name->c_str();
    const kit::FileRead read = kit::read_file_prefix(name, palette_file);
    if (!kit::reported_read(read.outcome, name)) {
        return false;
    }
    if (read.size != kit::palette_file_size) {
        std::printf("%s is not a 32-byte palette file.\n", name);
        return false;
    }
    palette = kit::palette_of_file(palette_file);
    return true;
}

// Each file fills its part of the space as a converter preloads it: a
// shorter file as if padded with zeros, a longer one only up to its part.
bool read_rom_files(const viewark::ViewRequest& request) {
    for (std::size_t file = 0; file < request.rom_names.size(); ++file) {
        const char* name = request.rom_names[file].c_str();
        const kit::RomRegion region = kit::region_of(*request.layout, name, file);
        if (!kit::reported_read(kit::rom_load(region, space), name)) {
            return false;
        }
    }
    return true;
}

bool write_picture(const viewark::ViewRequest& request, const viewark::PicturePlan& plan,
                   viewark::PictureFormat format, const kit::ImagePalette& palette) {
    const char* name = request.out_name.c_str();
    const std::span<const std::uint8_t> rom = std::span(space).first(request.layout->space);
    if (!viewark::draw_picture(*request.layout, plan, rom, palette, picture)) {
        std::printf("%s would be too large (at most %" PRIu64 " pixels).\n", name,
                    kit::image_byte_limit);
        return false;
    }
    const std::vector<std::uint8_t> bytes =
        viewark::encode_picture(format, picture, request.layout->colour_bits);
    if (bytes.empty()) {
        kit::report(kit::FileMessage::unable_to_write, name);
        return false;
    }
    return kit::reported_write(kit::write_file(name, bytes), name);
}

int view(const viewark::ViewRequest& request) {
    Numbers numbers;
    viewark::PictureFormat format = viewark::PictureFormat::unknown;
    viewark::PicturePlan picture_plan;
    kit::ImagePalette palette{};
    if (!read_numbers(request, numbers) || !check_distinct_files(request) ||
        !check_picture_name(request.out_name, format) ||
        !plan(request, numbers, format, picture_plan) || !read_palette(request, palette) ||
        !read_rom_files(request) || !write_picture(request, picture_plan, format, palette)) {
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    kit::use_binary_stdout();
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
        std::printf("%s\n", line.text.c_str());
        return 1;
    case viewark::CommandStatus::run:
        break;
    }
    std::fputs(banner, stdout);
    return view(line.request);
}
