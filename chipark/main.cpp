// Chipark: cuts a PCX image into 8x8 tiles of 4 bits per pixel and lays them
// into a 512 KB ROM image from a byte offset on, keeping the rest of the
// image; optionally writes the image's first sixteen colours as a palette.
#include "console.h"
#include "converter.h"
#include "converter_messages.h"
#include "converter_options.h"
#include "messages.h"
#include "number.h"
#include "program_help.h"

#include <cstdio>
#include <optional>

namespace {

const char* const banner = "PCX to Taito F2 tile converter.\n";
const char* const usage = "Command syntax is: Chipark Offset Infile Rom [Palette]";
const char* const arguments[] = {
    "Options, before the arguments:",
    "  --upright              store the cells upright, to show as drawn on a screen not flipped",
    "  --quiet                no notes (pixels that take colour 0, or clear pixels that do not)",
    "  --palette-format NAME  rgbx444 (the default), rgbx444-lsb, xrgb555 or xbgr555",
    "  --palette-from FILE    a palette whose colours fix the image's indices",
    "  --                     ends the options",
    "Offset   the byte of the ROM image that takes the first tile (decimal, or hex after 0x)",
    "Infile   the image: a PCX or PNG file whose width is a multiple of 8",
    "Rom      the 524,288-byte tile ROM image to update; a missing one starts as zeros",
    "Palette  optional: the 32-byte palette file to write from the image's colours 0 to 15",
};
const kit::ProgramHelp help = {"chipark", KIT_VERSION, banner, usage, arguments};

// Both have static storage duration, so a large buffer held inside them stays off the stack.
kit::Image image;
kit::RomImage<kit::tile_kind.space> rom;

} // namespace

int main(int argc, char** argv) {
    // Comes first because the help and the banner are both written to stdout.
    kit::use_binary_stdout();
    if (kit::answered_help(argc, argv, help)) {
        return 0;
    }
    std::fputs(banner, stdout);
    kit::ConverterCommand command;
    // Three positionals are required and one is optional. That 3 is what makes args[0], args[1]
    // and args[2] valid below, so keep the two in step.
    if (kit::report_failure(kit::read_converter_command(argc, argv, 3, 1, command), usage)) {
        return 1;
    }
    const std::span<const char* const> args = command.positionals;
    // A refused offset ends the run here, before the converter is called. An accepted one is a
    // byte position, not a tile number: 0x400 is byte 1024, where tile 32 of 32 bytes each begins.
    const std::optional<std::int64_t> offset = kit::parse_offset(args[0]);
    if (!offset) {
        kit::report_not_number(args[0]);
        return 1;
    }
    // A tile ROM is a single file, so one region with number 0 covers the space.
    const kit::RomRegion regions[] = {kit::region_of(kit::tile_kind, args[2], 0)};
    // Index 3 is the fourth positional, the palette file, which may be absent.
    const kit::ConverterRun run = {args[1], *offset, regions, kit::optional_argument(args, 3),
                                   command.options};
    return kit::exit_status(kit::run_converter(kit::tile_kind, run, image, rom));
}
