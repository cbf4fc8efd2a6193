// Chipark: cuts a PCX image into 8x8 tiles of 4 bits per pixel and lays them
// into a 512 KB ROM image from a byte offset on, keeping the rest of the
// image; optionally writes the image's first sixteen colours as a palette.
#include "tiles.h"

#include "console.h"
#include "converter.h"
#include "number.h"

#include <cstdio>

namespace {

kit::Image image;
kit::RomImage<chipark::rom_size> rom;

} // namespace

int main(int argc, char** argv) {
    kit::use_binary_stdout();
    std::fputs("PCX to Taito F2 tile converter.\n", stdout);
    if (argc < 4) {
        std::fputs("Command syntax is: Chipark Offset Infile Rom [Palette]\n", stdout);
        return 1;
    }
    const std::int64_t offset = kit::parse_decimal(argv[1]);
    const kit::RomRegion regions[] = {{argv[3], 0, chipark::rom_size}};
    return kit::run_converter(chipark::tile_format, {argv[2], offset, regions, argc, argv, 4},
                              image, rom);
}
