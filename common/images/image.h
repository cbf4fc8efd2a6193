// The decoded picture that the image converters and viewers share: one byte
// a pixel, the palette index, and the palette at 8 bits a channel.
#pragma once

#include "colours.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace kit {

// The most bytes of decoded lines an image may take.
inline constexpr std::uint64_t image_byte_limit = 16777216;

// Lines are `stride` bytes apart in `pixels`, the top line first; each holds
// `width` palette indices from the left. `pixels` is sized once, when the
// image is decoded or made, to stride x height bytes.
struct Image {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::size_t stride = 0;
    std::vector<std::uint8_t> pixels;
    ImagePalette palette{};
    int colour_count = 0; // the number of colours the file defines
};

// Line y of the image, `width` indices.
inline std::span<const std::uint8_t> image_line(const Image& image, std::int32_t y) {
    return std::span<const std::uint8_t>(image.pixels)
        .subspan(static_cast<std::size_t>(y) * image.stride, static_cast<std::size_t>(image.width));
}

inline std::span<std::uint8_t> image_line(Image& image, std::int32_t y) {
    return std::span<std::uint8_t>(image.pixels)
        .subspan(static_cast<std::size_t>(y) * image.stride, static_cast<std::size_t>(image.width));
}

// Gives the image its size and a cleared pixel buffer of stride = width;
// false, and nothing allocated, when its lines would take more than
// image_byte_limit bytes. A width or height of 0 or less makes an image
// without pixels.
bool size_image(Image& image, std::int32_t width, std::int32_t height);

} // namespace kit
