// Fieldark: turns a Gridwright tile map into an array of 16-bit tile words,
// one per map cell, high byte first, with an offset added to each low byte.
#include "map.h"

#include "console.h"
#include "number.h"

#include <cstdio>

namespace {

fieldark::Header header;
fieldark::CellArea cells;
fieldark::OutputWords words;

} // namespace

int main(int argc, char** argv) {
    kit::use_binary_stdout();
    std::fputs("Gridwright to Taito F2 map converter.\n", stdout);
    if (argc < 4) {
        std::fputs("Command syntax is: Fieldark Offset Infile Outfile\n", stdout);
        return 1;
    }
    const std::uint8_t offset = kit::parse_decimal_mod_256(argv[1]);
    const char* infile = argv[2];
    const char* outfile = argv[3];
    if (!fieldark::reported_load(fieldark::load_map(infile, header, cells), infile)) {
        return 1;
    }
    const fieldark::Conversion conversion =
        fieldark::convert_map(header, cells, offset, words, outfile);
    return fieldark::reported_conversion(conversion, infile, outfile) ? 0 : 1;
}
