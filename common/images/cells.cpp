/*
 * Copies blocks of pixels out of an image and works out how many whole cells it holds.
 */
#include "cells.h"

#include <algorithm>

namespace kit {

void extract_cell(const Image& image, int x, int y, int w, int h, std::span<std::uint8_t> cell) {
    const auto width = static_cast<std::size_t>(w);
    for (int line = 0; line < h; ++line) {
        const std::span<const std::uint8_t> from =
            image_line(image, y + line).subspan(static_cast<std::size_t>(x), width);
        std::copy(from.begin(), from.end(),
                  cell.begin() +
                      static_cast<std::ptrdiff_t>(static_cast<std::size_t>(line) * width));
    }
}

bool width_fits_cells(const Image& image, int cell_size) {
    return image.width % cell_size == 0;
}

std::int64_t cell_count(const Image& image, int cell_size) {
    if (image.width <= 0 || image.height <= 0) {
        return 0;
    }
    // Widened before multiplying so that the product cannot overflow int: 320 x 200 with 16-pixel
    // cells gives 20 x 12 = 240.
    return std::int64_t{image.width / cell_size} * std::int64_t{image.height / cell_size};
}

} // namespace kit
