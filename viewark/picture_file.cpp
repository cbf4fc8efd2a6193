/*
 * Picks the picture format from a file name and turns an image into that format's bytes. Callers
 * first ask picture_format_of, then pass its answer to one of the two encoders. Both encoders
 * signal a format or image they cannot take by an empty vector, so callers must test for that
 * before writing.
 */
#include "picture_file.h"

#include "pcx_write.h"
#include "png_write.h"

namespace viewark {

namespace {

// Changes only A to Z, independent of the locale.
char lower_case(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The ending must be given in lower case, as only the name's letters are lowered: "A.PNG" matches
// ".png".
bool ends_in(std::string_view name, std::string_view ending) {
    // Without this test the subtraction below would wrap around and substr would throw.
    if (name.size() < ending.size()) {
        return false;
    }
    const std::string_view end = name.substr(name.size() - ending.size());
    for (std::size_t i = 0; i < ending.size(); ++i) {
        if (lower_case(end[i]) != ending[i]) {
            return false;
        }
    }
    return true;
}

} // namespace

PictureFormat picture_format_of(std::string_view name) {
    if (ends_in(name, ".png")) {
        return PictureFormat::png;
    }
    if (ends_in(name, ".pcx")) {
        return PictureFormat::pcx;
    }
    return PictureFormat::unknown;
}

bool format_can_hold(PictureFormat format, std::int64_t width, std::int64_t height) {
    if (format == PictureFormat::pcx) {
        return width <= kit::pcx_largest_side && height <= kit::pcx_largest_side;
    }
    return true;
}

std::vector<std::uint8_t> encode_picture(PictureFormat format, const kit::Image& image,
                                         int colour_bits) {
    switch (format) {
    case PictureFormat::png:
        return kit::encode_png(image, colour_bits);
    case PictureFormat::pcx:
        // A PCX of 4 planes holds 16 colours; a kind of more bits takes the
        // PCX of 256, so that no bit of a pixel is lost.
        if (colour_bits <= 4) {
            return kit::encode_pcx(image);
        }
        // For example, 4 bits take the 16-colour file above, 5 to 8 bits this one, and 9 bits give
        // no bytes.
        return colour_bits <= 8 ? encode_pcx_256(image) : std::vector<std::uint8_t>{};
    case PictureFormat::unknown:
        break;
    }
    return {};
}

std::vector<std::uint8_t> encode_map_picture(PictureFormat format, const kit::Image& image) {
    // The image's own kind decides between direct colours and palette indices, so the caller
    // passes no bit count.
    const bool colours = image.kind == kit::PixelKind::colours;
    switch (format) {
    case PictureFormat::png:
        return colours ? kit::encode_colour_png(image, false) : kit::encode_png(image, 8);
    case PictureFormat::pcx:
        return colours ? std::vector<std::uint8_t>{} : kit::encode_pcx_256(image);
    case PictureFormat::unknown:
        break;
    }
    return {};
}

} // namespace viewark
