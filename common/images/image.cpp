/*
 * Sizes, clears and reads the pixel buffers of an Image. size_image resets the kind and alpha and
 * size_colour_image builds on it, so the kind turns to colours only once the size is accepted.
 * pixel_colour then follows that kind to pick the buffer to read.
 */
#include "image.h"

namespace kit {

Rgba pixel_colour(const Image& image, std::int32_t x, std::int32_t y) {
    const auto column = static_cast<std::size_t>(x);
    if (image.kind == PixelKind::colours) {
        const std::span<const std::uint8_t> line = rgba_line(image, y);
        return {line[4 * column], line[4 * column + 1], line[4 * column + 2], line[4 * column + 3]};
    }
    const std::size_t index = image_line(image, y)[column];
    return {image.palette[3 * index], image.palette[3 * index + 1], image.palette[3 * index + 2],
            image.alpha[index]};
}

bool size_image(Image& image, std::int32_t width, std::int32_t height) {
    image.width = width;
    image.height = height;
    image.stride = width > 0 ? static_cast<std::size_t>(width) : 0;
    image.pixels.clear();
    image.rgba.clear();
    image.kind = PixelKind::indices;
    image.alpha = all_opaque;
    if (width <= 0 || height <= 0) {
        return true;
    }
    // The product is taken in 64 bits, since 65536 x 65536 would wrap to 0 in 32 bits and pass the
    // limit.
    const std::uint64_t bytes = std::uint64_t{image.stride} * static_cast<std::uint64_t>(height);
    if (bytes > image_byte_limit) {
        return false;
    }
    image.pixels.assign(static_cast<std::size_t>(bytes), 0);
    return true;
}

bool size_colour_image(Image& image, std::int32_t width, std::int32_t height) {
    if (!size_image(image, width, height)) {
        return false;
    }
    image.kind = PixelKind::colours;
    image.rgba.assign(4 * image.pixels.size(), 0);
    return true;
}

void clear_image(Image& image) {
    // Width, height, stride and palette keep their values.
    image.pixels.clear();
    image.rgba.clear();
    image.kind = PixelKind::indices;
}

} // namespace kit
