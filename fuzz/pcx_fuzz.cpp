// The PCX decoder on any bytes as a file, in memory. Besides the sanitizers'
// checks: an accepted image has one byte a pixel for its own size, every
// index within its layout's colours and the palette its file gives; a
// refusal leaves no pixels and names the layout it refused; and an image
// that held an earlier picture decodes exactly as a fresh one.
#include "harness.h"
#include "pcx.h"

#include <algorithm>

namespace {

kit::Image reused; // keeps what the previous input left in it

struct Layout {
    int bits;
    int planes;
};

Layout layout_of(std::span<const std::uint8_t> file) {
    return {file[3], file[65]};
}

// Up to 16 colours: the header's 48 bytes, the rest black, and an empty
// 2-colour palette read as black and white; 8 bits: the last 768 bytes.
kit::ImagePalette palette_of(std::span<const std::uint8_t> file, Layout layout) {
    const bool eight_bit = layout.bits == 8;
    const std::span<const std::uint8_t> entries = eight_bit ? file.last(768) : file.subspan(16, 48);
    kit::ImagePalette palette{};
    std::copy(entries.begin(), entries.end(), palette.begin());
    const bool two_colours = layout.bits == 1 && layout.planes == 1;
    if (two_colours &&
        std::all_of(palette.begin(), palette.begin() + 6, [](std::uint8_t c) { return c == 0; })) {
        std::fill_n(palette.begin() + 3, 3, std::uint8_t{255});
    }
    return palette;
}

// 8 bits in 3 or 4 planes: colours, opaque without the fourth plane.
void check_colours(const Layout& layout, const kit::Image& image) {
    kit_fuzz::require(image.kind == kit::PixelKind::colours && layout.bits == 8 &&
                          (layout.planes == 3 || layout.planes == 4),
                      "only 8 bits in 3 or 4 planes are colours");
    kit_fuzz::require(image.rgba.size() == 4 * image.pixels.size(),
                      "an image of colours holds 4 bytes a pixel");
    if (layout.planes == 3) {
        for (std::size_t at = 3; at < image.rgba.size(); at += 4) {
            kit_fuzz::require(image.rgba[at] == 255,
                              "without an alpha plane every pixel is opaque");
        }
    }
}

void check_decoded(std::span<const std::uint8_t> file, const kit::Image& image) {
    const Layout layout = layout_of(file);
    if (image.kind == kit::PixelKind::colours) {
        check_colours(layout, image);
        return;
    }
    kit_fuzz::require(file.size() >= (layout.bits == 8 ? 896u : 128u),
                      "an accepted file holds its header and its palette");
    kit_fuzz::require(image.width > 0 || image.height <= 0,
                      "an accepted image with lines has a positive width");
    if (image.width > 0 && image.height > 0) {
        kit_fuzz::require(image.stride == static_cast<std::size_t>(image.width),
                          "a decoded image's lines lie `width` bytes apart");
        kit_fuzz::require(image.pixels.size() ==
                              image.stride * static_cast<std::size_t>(image.height),
                          "a decoded image holds stride x height pixels");
    } else {
        kit_fuzz::require(image.pixels.empty(), "an image without lines has no pixels");
    }
    const int colours = 1 << (layout.bits * layout.planes);
    kit_fuzz::require(image.colour_count == colours, "the colour count is the layout's");
    kit_fuzz::require(std::all_of(image.pixels.begin(), image.pixels.end(),
                                  [&](std::uint8_t index) { return index < colours; }),
                      "every index is one of the layout's colours");
    kit_fuzz::require(image.palette == palette_of(file, layout),
                      "an accepted image has its file's palette");
}

void check_refused(std::span<const std::uint8_t> file, const kit::ImageOutcome& outcome,
                   const kit::Image& image) {
    kit_fuzz::require(image.pixels.empty() && image.rgba.empty(), "a refusal leaves no pixels");
    if (outcome.status == kit::ImageStatus::unsupported_pcx) {
        const Layout layout = layout_of(file);
        kit_fuzz::require(outcome.bits == layout.bits && outcome.planes == layout.planes,
                          "a refused layout is named as the header gives it");
    }
}

bool same_image(const kit::Image& a, const kit::Image& b) {
    return a.width == b.width && a.height == b.height && a.stride == b.stride &&
           a.pixels == b.pixels && a.palette == b.palette && a.colour_count == b.colour_count &&
           a.kind == b.kind && a.rgba == b.rgba;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> file(data, size);
    kit::Image fresh;
    const kit::ImageOutcome outcome = kit::decode_pcx(file, fresh);
    if (outcome.status == kit::ImageStatus::decoded) {
        check_decoded(file, fresh);
    } else {
        check_refused(file, outcome, fresh);
    }
    const kit::ImageOutcome again = kit::decode_pcx(file, reused);
    kit_fuzz::require(again.status == outcome.status,
                      "an image that held another decodes with the same outcome");
    if (outcome.status == kit::ImageStatus::decoded) {
        kit_fuzz::require(same_image(reused, fresh),
                          "an image that held another decodes as a fresh one");
    }
    return 0;
}
