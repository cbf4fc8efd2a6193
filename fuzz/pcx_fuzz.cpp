// The PCX loader on any bytes as a file. Besides the sanitizers' checks, an
// accepted image must hold the palette its file gives and nothing past its
// decoded lines: the pixel buffer and the palette share one object, so an
// overrun of the one into the other shows only this way.
#include "harness.h"
#include "pcx.h"

#include <algorithm>

namespace {

kit::Image image;

bool sixteen_colours(std::span<const std::uint8_t> file) {
    return file[3] == 1 && file[65] == 4;
}

// 16 colours: the header's 48 bytes; 256 colours: the file's last 768 bytes.
kit::ImagePalette palette_of(std::span<const std::uint8_t> file) {
    const std::span<const std::uint8_t> entries =
        sixteen_colours(file) ? file.subspan(16, 48) : file.last(768);
    kit::ImagePalette palette{};
    std::transform(entries.begin(), entries.end(), palette.begin(), [](std::uint8_t intensity) {
        return static_cast<std::uint8_t>(intensity >> 2);
    });
    return palette;
}

// A 16-colour line takes whole bytes of 8 pixels.
std::size_t decoded_bytes(std::span<const std::uint8_t> file) {
    if (image.height <= 0) {
        return 0;
    }
    auto line = static_cast<std::size_t>(image.width);
    if (sixteen_colours(file)) {
        line = (line + 7) / 8 * 8;
    }
    return line * static_cast<std::size_t>(image.height);
}

void check_loaded(std::span<const std::uint8_t> file) {
    kit_fuzz::require(file.size() >= (sixteen_colours(file) ? 128u : 896u),
                      "an accepted file holds its header and its palette");
    kit_fuzz::require(image.width > 0 || image.height <= 0,
                      "an accepted image with lines has a positive width");
    const std::size_t decoded = decoded_bytes(file);
    kit_fuzz::require(decoded <= image.pixels.size(), "an accepted image fits the pixel buffer");
    kit_fuzz::require(image.palette == palette_of(file),
                      "an accepted image has its file's palette");
    kit_fuzz::require(std::all_of(image.pixels.begin() + static_cast<std::ptrdiff_t>(decoded),
                                  image.pixels.end(),
                                  [](std::uint8_t pixel) { return pixel == 0; }),
                      "nothing is written past the decoded lines");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> file(data, size);
    const std::string path = kit_fuzz::put_scratch_file("image.pcx", file);
    image = {};
    if (kit::load_pcx(path.c_str(), image) == kit::PcxLoad::loaded) {
        check_loaded(file);
    }
    return 0;
}
