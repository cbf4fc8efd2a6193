// Blitark: cuts a PCX image into 16x16 sprites of 4 bits per pixel and lays
// them from a byte offset on into a 1 MB space held by two 512 KB ROM image
// files, keeping the rest of both; optionally writes the image's first
// sixteen colours as a palette.
#include "sprites.h"

#include "console.h"
#include "converter.h"
#include "decimal.h"
#include "palette_file.h"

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
    if (!kit::preload_regions(regions, rom)) {
        return 1;
    }
    const std::string palette_name = kit::take_palette_name(argc, argv, 5);
    if (blitark::convert_sprites(argv[2], offset, image, rom) != 0) {
        return 1;
    }
    return kit::write_outputs(palette_name, image.palette, regions, rom) ? 0 : 1;
}
