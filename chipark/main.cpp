// Chipark: cuts a PCX image into 8x8 tiles of 4 bits per pixel and lays them
// into a 512 KB ROM image from a byte offset on, keeping the rest of the
// image; optionally writes the image's first sixteen colours as a palette.
#include "console.h"
#include "converter.h"
#include "messages.h"
#include "number.h"
#include "program_help.h"

#include <cstdio>
#include <optional>

namespace {

const char* const banner = "PCX to Taito F2 tile converter.\n";
const char* const usage = "Command syntax is: Chipark Offset Infile Rom [Palette]";
const char* const arguments[] = {
    "Offset   the byte of the ROM image that takes the first tile (decimal, or hex after 0x)",
    "Infile   the image: a paletted PCX or PNG file whose width is a multiple of 8",
    "Rom      the 524,288-byte tile ROM image to update; a missing one starts as zeros",
    "Palette  optional: the 32-byte palette file to write from the image's colours 0 to 15",
};
const kit::ProgramHelp help = {"chipark", KIT_VERSION, banner, usage, arguments};

kit::Image image;
kit::RomImage<kit::tile_kind.space> rom;

} // namespace

int main(int argc, char** argv) {
    kit::use_binary_stdout();
    if (kit::answered_help(argc, argv, help)) {
        return 0;
    }
    std::fputs(banner, stdout);
    if (argc < 4) {
        std::printf("%s\n", usage);
        return 1;
    }
    const std::optional<std::int64_t> offset = kit::parse_offset(argv[1]);
    if (!offset) {
        kit::report_not_number(argv[1]);
        return 1;
    }
    const kit::RomRegion regions[] = {kit::region_of(kit::tile_kind, argv[3], 0)};
    return kit::run_converter(kit::tile_kind, {argv[2], *offset, regions, argc, argv, 4}, image,
                              rom);
}
