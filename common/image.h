// The decoded picture that the image converters share.
#pragma once

#include <array>
#include <cstdint>

namespace kit {

// 256 entries of red, green and blue, each 0-63 (the file's intensity >> 2).
using ImagePalette = std::array<std::uint8_t, 768>;

inline constexpr std::size_t image_pixel_capacity = 64000;

// One palette index per pixel, lines one after another from the first byte.
struct Image {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::array<std::uint8_t, image_pixel_capacity> pixels{};
    ImagePalette palette{};
};

} // namespace kit
