#include "image.h"

namespace kit {

bool size_image(Image& image, std::int32_t width, std::int32_t height) {
    image.width = width;
    image.height = height;
    image.stride = width > 0 ? static_cast<std::size_t>(width) : 0;
    image.pixels.clear();
    if (width <= 0 || height <= 0) {
        return true;
    }
    const std::uint64_t bytes = std::uint64_t{image.stride} * static_cast<std::uint64_t>(height);
    if (bytes > image_byte_limit) {
        return false;
    }
    image.pixels.assign(static_cast<std::size_t>(bytes), 0);
    return true;
}

} // namespace kit
