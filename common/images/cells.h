// Cutting an image into square cells, in walk order: rows of cells from the
// top, each row of cells from the left.
#pragma once

#include "image.h"

#include <cstdint>
#include <span>

namespace kit {

// Copies h lines of w pixels whose top-left pixel is (x, y) into `cell`, line
// after line. The caller keeps the block inside the image.
void extract_cell(const Image& image, int x, int y, int w, int h, std::span<std::uint8_t> cell);

// Width rule: an image is cut only when its width is a multiple of the cell
// size. A height that is not is accepted; its last partial row is ignored.
bool width_fits_cells(const Image& image, int cell_size);

// The number of whole cells: (width / size) x (height / size), or 0 when
// either dimension is 0 or less.
std::int64_t cell_count(const Image& image, int cell_size);

// Hands every whole cell of the image, in walk order, to `action`. Returns
// false without visiting a cell when the width rule refuses the image.
template <typename Action>
bool for_each_cell(const Image& image, int cell_size, std::span<std::uint8_t> cell,
                   Action&& action) {
    if (!width_fits_cells(image, cell_size)) {
        return false;
    }
    const int columns = image.width / cell_size;
    const int rows = image.height / cell_size;
    for (int cy = 0; cy < rows; ++cy) {
        for (int cx = 0; cx < columns; ++cx) {
            extract_cell(image, cx * cell_size, cy * cell_size, cell_size, cell_size, cell);
            action(std::span<const std::uint8_t>(cell));
        }
    }
    return true;
}

} // namespace kit
