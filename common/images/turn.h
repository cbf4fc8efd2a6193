// Turning a picture by 90 degrees clockwise: what the art of a turned
// monitor needs so that the board, whose screen the monitor shows turned
// the other way, shows it upright.
#pragma once

#include "image.h"

#include <cstdint>
#include <vector>

namespace kit {

// Turns the image a quarter turn clockwise: its width becomes its height,
// the pixel at (x, y) of the result being that at (y, height - 1 - x) of the
// image; the indices (zeros when the image holds none) and, when the image
// holds them, the colours.
void turn_clockwise(Image& image);

// Turns a grid of one byte a cell, `columns` by `rows`, row by row, the
// same way.
void turn_cells_clockwise(std::vector<std::uint8_t>& cells, int columns, int rows);

} // namespace kit
