// The file that takes the picture: its format, chosen by the ending of its
// name, and its bytes.
#pragma once

#include "image.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace viewark {

enum class PictureFormat {
    png,
    pcx,
    unknown,
};

// ".png" or ".pcx" at the end of the name, in any case.
PictureFormat picture_format_of(std::string_view name);

// Whether the format can hold a picture of this size: a PCX file has at
// most 65,535 pixels on a side.
bool format_can_hold(PictureFormat format, std::int64_t width, std::int64_t height);

// The file's bytes: an indexed PNG image of `colour_bits` bits a pixel, or a
// PCX image of 16 colours (4 planes) for up to 4 bits and of 256 colours for
// up to 8, so that every bit of the kind's pixels is kept. Empty for an
// unknown format or more bits.
std::vector<std::uint8_t> encode_picture(PictureFormat format, const kit::Image& image,
                                         int colour_bits);

// The file's bytes for a picture of up to 256 colours an index a pixel, or
// of colours: an indexed PNG image of 8 bits a pixel, or a 256-colour PCX
// image (one plane of 8 bits, its palette at the end); an image of colours
// as a PNG image of red, green and blue. Empty for an image of colours as
// PCX, or an unknown format.
std::vector<std::uint8_t> encode_map_picture(PictureFormat format, const kit::Image& image);

} // namespace viewark
