// Chipark: cuts a PCX image into 8x8 tiles of 4 bits per pixel and lays them
// into a 512 KB ROM image from a byte offset on, keeping the rest of the
// image; optionally writes the image's first sixteen colours as a palette.
#include "tiles.h"

#include "console.h"
#include "converter.h"
#include "decimal.h"
#include "palette_file.h"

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
    if (!kit::preload_regions(regions, rom)) {
        return 1;
    }
    const std::string palette_name = kit::take_palette_name(argc, argv, 4);
    if (chipark::convert_tiles(argv[2], offset, image, rom) != 0) {
        return 1;
    }
    return kit::write_outputs(palette_name, image.palette, regions, rom) ? 0 : 1;
}
