// Blitark: cuts a PCX image into 16x16 sprites of 4 bits per pixel and lays
// them from a byte offset on into a 1 MB space held by two 512 KB ROM image
// files, keeping the rest of both; optionally writes the image's first
// sixteen colours as a palette.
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

const char* const banner = "PCX to Taito F2 sprite converter.\n";
const char* const usage = "Command syntax is: Blitark Offset Infile Rom1 Rom2 [Palette]";
const char* const arguments[] = {
    "Options, before the arguments:",
    "  --upright              store the cells upright, to show as drawn on a screen not flipped",
    "  --quiet                no notes (pixels that take colour 0, or clear pixels that do not)",
    "  --palette-format NAME  rgbx444 (the default), rgbx444-lsb, xrgb555 or xbgr555",
    "  --palette-from FILE    a palette whose colours fix the image's indices",
    "  --                     ends the options",
    "Offset   the byte of the 1 MB sprite space for the first sprite (decimal, or hex after 0x)",
    "Infile   the image: a PCX or PNG file whose width is a multiple of 16",
    "Rom1     the 524,288-byte ROM image of the space's first half; a missing one starts as zeros",
    "Rom2     the 524,288-byte ROM image of the space's second half; likewise",
    "Palette  optional: the 32-byte palette file to write from the image's colours 0 to 15",
};
const kit::ProgramHelp help = {"blitark", KIT_VERSION, banner, usage, arguments};

// Both have static storage duration, so they are constructed before main starts and a large buffer
// held inside them takes no room on the stack.
kit::Image image;
kit::RomImage<kit::sprite_kind.space> rom;

} // namespace

int main(int argc, char** argv) {
    // Set before anything is printed, because the help below and the banner both go to stdout.
    kit::use_binary_stdout();
    if (kit::answered_help(argc, argv, help)) {
        return 0;
    }
    std::fputs(banner, stdout);
    kit::ConverterCommand command;
    // Four positionals are required and one may follow, as in the usage line. The indexing of
    // args[0] to args[3] below rests on that 4, so a change to the arguments must change both.
    if (kit::report_failure(kit::read_converter_command(argc, argv, 4, 1, command), usage)) {
        return 1;
    }
    const std::span<const char* const> args = command.positionals;
    // Offset counts through both ROM files as one space: 0x100 is byte 256, the third 128-byte
    // sprite, and 0x80000 is byte 524,288, the first of Rom2.
    const std::optional<std::int64_t> offset = kit::parse_offset(args[0]);
    if (!offset) {
        kit::report_not_number(args[0]);
        return 1;
    }
    // The last argument picks the half of the space, so Rom1 must stay with 0 and Rom2 with 1.
    const kit::RomRegion regions[] = {kit::region_of(kit::sprite_kind, args[2], 0),
                                      kit::region_of(kit::sprite_kind, args[3], 1)};
    // Index 4 is the fifth positional, the palette file, which may be absent.
    const kit::ConverterRun run = {args[1], *offset, regions, kit::optional_argument(args, 4),
                                   command.options};
    return kit::exit_status(kit::run_converter(kit::sprite_kind, run, image, rom));
}
