// Fieldark: turns a Gridwright tile map into an array of 16-bit tile words,
// one per map cell, high byte first, with an offset added to each low byte.
#include "map.h"

#include "console.h"
#include "messages.h"
#include "number.h"
#include "program_help.h"

#include <cstdio>
#include <optional>

namespace {

const char* const banner = "Gridwright to Taito F2 map converter.\n";
const char* const usage = "Command syntax is: Fieldark Offset Infile Outfile";
const char* const arguments[] = {
    "Offset   added to the low byte of every tile word, modulo 256 (decimal, or hex after 0x)",
    "Infile   the Gridwright map, at most 16,384 cells",
    "Outfile  the tile-word file to write, two bytes a cell, high byte first",
};
const kit::ProgramHelp help = {"fieldark", KIT_VERSION, banner, usage, arguments};

fieldark::MapFile map;
fieldark::OutputWords words;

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
    const std::optional<std::uint8_t> offset = kit::parse_offset_mod_256(argv[1]);
    if (!offset) {
        kit::report_not_number(argv[1]);
        return 1;
    }
    const char* infile = argv[2];
    const char* outfile = argv[3];
    const kit::RunFile files[] = {{infile, kit::FileRole::input}, {outfile, kit::FileRole::output}};
    if (!kit::reported_distinct_files(files)) {
        return 1;
    }
    if (!fieldark::reported_load(fieldark::load_map(infile, map), infile)) {
        return 1;
    }
    const fieldark::Conversion conversion = fieldark::convert_map(map, *offset, words, outfile);
    return fieldark::reported_conversion(conversion, infile, outfile) ? 0 : 1;
}
