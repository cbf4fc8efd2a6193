/*
 * Turns pixel and cell grids a quarter clockwise through one shared routine, which builds a new
 * buffer that then replaces the old one. The item size lets the same loops move one-byte indices
 * and four-byte colours.
 */
#include "turn.h"

#include <cstddef>

namespace kit {

namespace {

// Turns a grid of `width` by `height` items of `bytes` bytes each, rows
// `stride` bytes apart, into one of `height` by `width` items, rows packed.
std::vector<std::uint8_t> turned(const std::vector<std::uint8_t>& grid, std::size_t width,
                                 std::size_t height, std::size_t stride, std::size_t bytes) {
    std::vector<std::uint8_t> result(width * height * bytes);
    for (std::size_t y = 0; y < width; ++y) {
        for (std::size_t x = 0; x < height; ++x) {
            // Row y of the result is column y of the grid read from the bottom up. Three columns
            // by two rows, a b c over d e f, become d a, e b, f c: the first item comes from
            // offset 3, the second from 0.
            const std::size_t from = (height - 1 - x) * stride + y * bytes;
            const std::size_t to = (y * height + x) * bytes;
            for (std::size_t b = 0; b < bytes; ++b) {
                result[to + b] = grid[from + b];
            }
        }
    }
    return result;
}

} // namespace

void turn_clockwise(Image& image) {
    const auto width = static_cast<std::size_t>(image.width);
    const auto height = static_cast<std::size_t>(image.height);
    if (width == 0 || height == 0) {
        return;
    }
    // Indices that do not cover the picture are replaced by zeros, which keeps pixels in step with
    // the new size.
    if (image.stride >= width && image.pixels.size() >= image.stride * height) {
        image.pixels = turned(image.pixels, width, height, image.stride, 1);
    } else {
        image.pixels.assign(width * height, 0);
    }
    if (image.rgba.size() >= 4 * width * height) {
        image.rgba = turned(image.rgba, width, height, 4 * width, 4);
    }
    image.width = static_cast<std::int32_t>(height);
    image.height = static_cast<std::int32_t>(width);
    // The turned rows are packed, so any padding of the old stride is gone.
    image.stride = height;
}

void turn_cells_clockwise(std::vector<std::uint8_t>& cells, int columns, int rows) {
    if (columns <= 0 || rows <= 0 ||
        cells.size() != static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows)) {
        return;
    }
    cells = turned(cells, static_cast<std::size_t>(columns), static_cast<std::size_t>(rows),
                   static_cast<std::size_t>(columns), 1);
}

} // namespace kit
