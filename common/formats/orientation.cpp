#include "orientation.h"

#include <algorithm>
#include <array>
#include <cassert>

namespace kit {

namespace {

using CellPixels = std::array<std::uint8_t, largest_cell_pixels>;

} // namespace

std::optional<Orientation> orientation_named(std::string_view name) {
    for (const Orientation orientation : orientations) {
        if (name == orientation_name(orientation)) {
            return orientation;
        }
    }
    return std::nullopt;
}

const char* orientation_name(Orientation orientation) {
    return orientation == Orientation::upright ? "upright" : "flipped";
}

// Rows from the bottom and each row from the right is the whole cell read
// backwards.
void turn_cell(std::span<std::uint8_t> pixels) {
    std::reverse(pixels.begin(), pixels.end());
}

// The codecs store a cell turned by 180 degrees; an upright cell is the
// codec applied to the cell turned first, so that the two turns cancel.
void encode_cell(const CellKind& kind, Orientation orientation,
                 std::span<const std::uint8_t> pixels, std::span<std::uint8_t> bytes) {
    assert(pixels.size() == cell_pixels(kind) && bytes.size() == kind.cell_bytes);
    if (orientation == Orientation::flipped) {
        kind.encode(pixels, bytes);
        return;
    }
    CellPixels turned;
    const std::span<std::uint8_t> cell = std::span(turned).first(pixels.size());
    std::reverse_copy(pixels.begin(), pixels.end(), cell.begin());
    kind.encode(cell, bytes);
}

void decode_cell(const CellKind& kind, Orientation orientation, std::span<const std::uint8_t> bytes,
                 std::span<std::uint8_t> pixels) {
    assert(bytes.size() == kind.cell_bytes && pixels.size() == cell_pixels(kind));
    kind.decode(bytes, pixels);
    if (orientation == Orientation::upright) {
        turn_cell(pixels);
    }
}

} // namespace kit
