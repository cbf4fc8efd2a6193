// Runark: cuts a PCX image into 8x8 characters of 2 bits per pixel and stores
// them from the first character of a 256-character font file on, keeping the
// rest of the file; optionally writes the image's first sixteen colours as a
// palette.
#include "console.h"
#include "converter.h"
#include "converter_messages.h"
#include "converter_options.h"
#include "program_help.h"

#include <cstdio>

namespace {

const char* const banner = "PCX to Taito F2 font converter.\n";
const char* const usage = "Command syntax is: Runark Infile OutFile [Palette]";
const char* const arguments[] = {
    "Options, before the arguments:",
    "  --upright              store the cells upright, to show as drawn on a screen not flipped",
    "  --quiet                no notes (pixels that take colour 0, or clear pixels that do not)",
    "  --palette-format NAME  rgbx444 (the default), rgbx444-lsb, xrgb555 or xbgr555",
    "  --palette-from FILE    a palette whose colours fix the image's indices",
    "  --                     ends the options",
    "Infile   the image: a PCX or PNG file, width a multiple of 8, at most 256 characters",
    "OutFile  the 4,096-byte font file to update; a missing one starts as zeros",
    "Palette  optional: the 32-byte palette file to write from the image's colours 0 to 15",
};
const kit::ProgramHelp help = {"runark", KIT_VERSION, banner, usage, arguments};

kit::Image image;
kit::RomImage<kit::character_kind.space> font;

} // namespace

int main(int argc, char** argv) {
    kit::use_binary_stdout();
    if (kit::answered_help(argc, argv, help)) {
        return 0;
    }
    std::fputs(banner, stdout);
    kit::ConverterCommand command;
    if (kit::report_failure(kit::read_converter_command(argc, argv, 2, 1, command), usage)) {
        return 1;
    }
    const std::span<const char* const> args = command.positionals;
    const kit::RomRegion regions[] = {kit::region_of(kit::character_kind, args[1], 0)};
    const kit::ConverterRun run = {args[0], 0, regions, kit::optional_argument(args, 2),
                                   command.options};
    return kit::exit_status(kit::run_converter(kit::character_kind, run, image, font));
}
