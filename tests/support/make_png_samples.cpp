// Writes the PNG copies of the kit's PCX sample art: each PCX sample in the
// folder, read by the kit, becomes an indexed PNG beside it with the very
// same indices and palette, 4 bits a pixel for up to 16 colours and 8 bits
// for more. Run it after make_samples on the same folder.
#include "decode.h"
#include "files.h"
#include "png_write.h"

#include <cstdio>
#include <string>

namespace {

bool write_png_copy(const std::filesystem::path& folder, const std::string& name) {
    const std::string pcx = (folder / (name + ".pcx")).string();
    kit::Image image;
    if (kit::load_image_file(pcx.c_str(), image).status != kit::ImageStatus::decoded) {
        std::printf("%s cannot be read\n", pcx.c_str());
        return false;
    }
    const int bits = image.colour_count <= 16 ? 4 : 8;
    const testkit::Bytes png = kit::encode_png(image, bits);
    if (png.empty()) {
        std::printf("%s cannot be written as PNG\n", pcx.c_str());
        return false;
    }
    testkit::write_bytes(folder / (name + ".png"), png);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: make_png_samples FOLDER\n", stdout);
        return 1;
    }
    const std::filesystem::path folder = argv[1];
    for (const char* name : {"tiles16", "tiles256", "sprites", "font"}) {
        if (!write_png_copy(folder, name)) {
            return 1;
        }
    }
    std::printf("PNG copies of the sample art written to %s\n", folder.string().c_str());
    return 0;
}
