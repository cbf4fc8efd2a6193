/*
 * Plans and draws a sheet of consecutive ROM cells, filled from left to right and top to bottom.
 * plan_picture turns an offset, a count and a column width into a checked PicturePlan, and
 * draw_picture decodes each planned cell into a small buffer and copies it to its place in the
 * image. Planning does not apply the image limit; picture_fits_image does, and draw_picture calls
 * it again before it sizes anything.
 */
#include "picture.h"

#include "rom_image.h"

#include <algorithm>
#include <array>

namespace viewark {

namespace {

// More columns than this make a picture wider than any image the kit
// holds; the width is computed from at most this many, so that it cannot
// overflow.
constexpr std::int64_t widest_columns = std::int64_t{1} << 32;

// Signed, like the offsets and counts, so that the division in default_count is not done in
// unsigned arithmetic.
std::int64_t cell_bytes(const kit::CellKind& layout) {
    return static_cast<std::int64_t>(layout.cell_bytes);
}

// Copies a decoded cell into the image with its top-left pixel at (x, y).
void put_cell(std::span<const std::uint8_t> cell, int size, std::int32_t x, std::int32_t y,
              kit::Image& image) {
    const auto side = static_cast<std::size_t>(size);
    for (int r = 0; r < size; ++r) {
        const std::span<const std::uint8_t> row =
            cell.subspan(static_cast<std::size_t>(r) * side, side);
        // Nothing here checks bounds, so the cell must lie wholly inside the image. draw_picture
        // keeps to this because its image is a whole number of cells each way.
        const std::span<std::uint8_t> line = kit::image_line(image, y + r);
        std::copy(row.begin(), row.end(), line.begin() + x);
    }
}

} // namespace

// The division drops a part cell at the end: with a space of 1000 bytes and 128-byte cells, offset
// 700 leaves 300 bytes and gives 2.
std::int64_t default_count(const kit::CellKind& layout, std::int64_t offset) {
    const auto space = static_cast<std::int64_t>(layout.space);
    const std::int64_t start = std::clamp<std::int64_t>(offset, 0, space);
    return (space - start) / cell_bytes(layout);
}

PlanOutcome plan_picture(const kit::CellKind& layout, std::int64_t offset,
                         std::optional<std::int64_t> count, std::int64_t columns,
                         PicturePlan& plan) {
    if (columns < 1) {
        return PlanOutcome::no_columns;
    }
    const std::int64_t cells = count.value_or(default_count(layout, offset));
    // The offset is passed as given; the clamp in default_count affects only the count.
    if (!kit::cells_fit(cells, offset, layout.cell_bytes, layout.space)) {
        return PlanOutcome::no_room;
    }
    if (cells == 0) {
        return PlanOutcome::no_cells;
    }
    // Rounds up without a sum that could overflow: 10 cells in 4 columns give 2 + 1 = 3 rows.
    // Columns below 1 were refused above, so the division is sound.
    const std::int64_t rows = cells / columns + (cells % columns != 0 ? 1 : 0);
    const std::int64_t size = layout.cell_size;
    plan = {offset, cells, columns, std::min(columns, widest_columns) * size, rows * size};
    return PlanOutcome::planned;
}

bool picture_fits_image(const PicturePlan& plan) {
    return plan.width >= 1 && plan.height >= 1 &&
           static_cast<std::uint64_t>(plan.width) * static_cast<std::uint64_t>(plan.height) <=
               kit::image_byte_limit;
}

bool draw_picture(const kit::CellKind& layout, const PicturePlan& plan,
                  std::span<const std::uint8_t> space, const kit::ImagePalette& palette,
                  kit::Image& image, kit::Orientation orientation) {
    // The order matters: the sides are narrowed to 32 bits only after picture_fits_image has held
    // them to the pixel limit.
    if (!picture_fits_image(plan) || space.size() < layout.space ||
        !kit::cells_fit(plan.count, plan.offset, layout.cell_bytes, layout.space) ||
        !kit::size_image(image, static_cast<std::int32_t>(plan.width),
                         static_cast<std::int32_t>(plan.height))) {
        return false;
    }
    image.palette = palette;
    image.colour_count = 1 << layout.colour_bits;
    const int size = layout.cell_size;
    const std::size_t bytes = layout.cell_bytes;
    std::array<std::uint8_t, kit::largest_cell_pixels> buffer{};
    const std::span<std::uint8_t> cell =
        std::span(buffer).first(static_cast<std::size_t>(size) * static_cast<std::size_t>(size));
    for (std::int64_t s = 0; s < plan.count; ++s) {
        const auto at = static_cast<std::size_t>(plan.offset) + static_cast<std::size_t>(s) * bytes;
        kit::decode_cell(layout, orientation, space.subspan(at, bytes), cell);
        // With 16 columns of 8-pixel cells, cell 35 falls in column 3 of row 2, at pixel (24, 16).
        // Places after the last cell are not drawn, so they keep what size_image left there.
        const auto column = static_cast<std::int32_t>(s % plan.columns);
        const auto row = static_cast<std::int32_t>(s / plan.columns);
        put_cell(cell, size, column * size, row * size, image);
    }
    return true;
}

} // namespace viewark
