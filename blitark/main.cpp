// Blitark: cuts a PCX image into 16x16 sprites of 4 bits per pixel and lays
// them from a byte offset on into a 1 MB space held by two 512 KB ROM image
// files, keeping the rest of both; optionally writes the image's first
// sixteen colours as a palette.
#include "sprites.h"

#include "console.h"
#include "converter.h"
#include "number.h"

#include <cstdio>

namespace {

kit::Image image;
kit::RomImage<blitark::rom_size> rom;

} // namespace

int main(int argc, char** argv) {
    kit::use_binary_stdout();
    std::fputs("PCX to Taito F2 sprite converter.\n", stdout);
    if (argc < 5) {
        std::fputs("Command syntax is: Blitark Offset Infile Rom1 Rom2 [Palette]\n", stdout);
        return 1;
    }
    const std::int64_t offset = kit::parse_decimal(argv[1]);
    const kit::RomRegion regions[] = {{argv[3], 0, blitark::rom_half_size},
                                      {argv[4], blitark::rom_half_size, blitark::rom_half_size}};
    return kit::run_converter(blitark::sprite_format, {argv[2], offset, regions, argc, argv, 5},
                              image, rom);
}
