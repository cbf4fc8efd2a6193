// The picture file of a plane of palette places: scaled and turned as
// asked, an indexed image when it holds at most 256 colours (its palette in
// the order of the colours' places in palette RAM), else one of red, green
// and blue; PNG or PCX by the name's ending.
#pragma once

#include "palette_ram.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace kit {

enum class PictureFormat { png, pcx, unknown };

// ".png" or ".pcx" at the end of the name, in any case.
PictureFormat picture_format_of(std::string_view name);

// ".png" or ".pcx".
const char* picture_ending(PictureFormat format);

struct PictureBytes {
    std::vector<std::uint8_t> bytes; // empty: a PCX image would need more than 256 colours
    std::size_t colours = 0;         // the distinct colours it shows
    int width = 0;
    int height = 0;
};

// The file of the 320 x 224 plane, each pixel `scale` times as wide and
// tall, turned by 270 degrees clockwise when `rotate`.
PictureBytes encode_screen(std::span<const std::uint16_t> places, const kit::PaletteRam& palette,
                           int scale, bool rotate, PictureFormat format);

} // namespace kit
