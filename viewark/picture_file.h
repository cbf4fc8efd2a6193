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
// 16-colour PCX image. Empty for an unknown format.
std::vector<std::uint8_t> encode_picture(PictureFormat format, const kit::Image& image,
                                         int colour_bits);

} // namespace viewark
