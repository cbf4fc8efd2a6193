// Runark: cuts a PCX image into 8x8 characters of 2 bits per pixel and stores
// them from the first character of a 256-character font file on, keeping the
// rest of the file; optionally writes the image's first sixteen colours as a
// palette.
#include "font.h"

#include "console.h"
#include "converter.h"
#include "palette_file.h"

#include <cstdio>

namespace {

kit::Image image;
kit::RomImage<runark::font_size> font;

} // namespace

int main(int argc, char** argv) {
    kit::use_binary_stdout();
    std::fputs("PCX to Taito F2 font converter.\n", stdout);
    if (argc < 3) {
        std::fputs("Command syntax is: Runark Infile OutFile [Palette]\n", stdout);
        return 1;
    }
    const kit::RomRegion regions[] = {{argv[2], 0, runark::font_size}};
    if (!kit::preload_regions(regions, font)) {
        return 1;
    }
    const std::string palette_name = kit::take_palette_name(argc, argv, 3);
    if (runark::convert_font(argv[1], image, font) != 0) {
        return 1;
    }
    return kit::write_outputs(palette_name, image.palette, regions, font) ? 0 : 1;
}
