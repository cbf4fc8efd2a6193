// The picture of a stretch of ROM data: which cells it shows and how large
// it is, its palette, and its pixels.
#pragma once

#include "cell_kind.h"
#include "image.h"
#include "orientation.h"
#include "palette_file.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>

namespace viewark {

// The cells to draw and the picture's size in pixels. The size is kept in
// 64 bits so that the checks of a picture far too large cannot overflow.
struct PicturePlan {
    std::int64_t offset = 0;  // the byte of the space that holds the first cell
    std::int64_t count = 0;   // cells drawn
    std::int64_t columns = 0; // cells to a row
    std::int64_t width = 0;   // pixels
    std::int64_t height = 0;
};

enum class PlanOutcome {
    planned,
    no_room,    // the cells would run outside the space
    no_cells,   // there is not one cell to draw
    no_columns, // fewer than one column
};

// Every whole cell from the offset to the end of the space; from the start
// of the space for a negative offset, none for an offset past its end.
std::int64_t default_count(const kit::CellKind& layout, std::int64_t offset);

// Plans the picture of `count` cells (by default every whole cell from the
// offset on) from byte `offset` of the space, `columns` cells to a row; the
// last row is filled up with cells of colour 0.
PlanOutcome plan_picture(const kit::CellKind& layout, std::int64_t offset,
                         std::optional<std::int64_t> count, std::int64_t columns,
                         PicturePlan& plan);

// Whether the picture's pixels fit the kit's image limit.
bool picture_fits_image(const PicturePlan& plan);

// Draws the planned cells of the space into the image, each cell's pixels
// as its converter stored them the way up `orientation` says; false when
// the image cannot be sized.
bool draw_picture(const kit::CellKind& layout, const PicturePlan& plan,
                  std::span<const std::uint8_t> space, const kit::ImagePalette& palette,
                  kit::Image& image, kit::Orientation orientation = kit::Orientation::flipped);

} // namespace viewark
