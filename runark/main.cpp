// Runark: cuts a PCX image into 8x8 characters of 2 bits per pixel and stores
// them from the first character of a 256-character font file on, keeping the
// rest of the file; optionally writes the image's first sixteen colours as a
// palette.
#include "font.h"

#include "console.h"
#include "converter.h"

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
    return kit::run_converter(runark::font_format, {argv[1], 0, regions, argc, argv, 3}, image,
                              font);
}
