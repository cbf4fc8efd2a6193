#include "picture.h"

#include "rom_image.h"

#include <algorithm>
#include <array>

namespace viewark {

namespace {

constexpr int largest_cell_size = 16;

// More columns than this make a picture wider than any image the kit
// holds; the width is computed from at most this many, so that it cannot
// overflow.
constexpr std::int64_t widest_columns = std::int64_t{1} << 32;

std::int64_t cell_bytes(const RomLayout& layout) {
    return static_cast<std::int64_t>(layout.format->bytes_per_cell);
}

// Copies a decoded cell into the image with its top-left pixel at (x, y).
void put_cell(std::span<const std::uint8_t> cell, int size, std::int32_t x, std::int32_t y,
              kit::Image& image) {
    const auto side = static_cast<std::size_t>(size);
    for (int r = 0; r < size; ++r) {
        const std::span<const std::uint8_t> row =
            cell.subspan(static_cast<std::size_t>(r) * side, side);
        const std::span<std::uint8_t> line = kit::image_line(image, y + r);
        std::copy(row.begin(), row.end(), line.begin() + x);
    }
}

} // namespace

std::int64_t default_count(const RomLayout& layout, std::int64_t offset) {
    const auto space = static_cast<std::int64_t>(layout.space);
    const std::int64_t start = std::clamp<std::int64_t>(offset, 0, space);
    return (space - start) / cell_bytes(layout);
}

PlanOutcome plan_picture(const RomLayout& layout, std::int64_t offset,
                         std::optional<std::int64_t> count, std::int64_t columns,
                         PicturePlan& plan) {
    if (columns < 1) {
        return PlanOutcome::no_columns;
    }
    const std::int64_t cells = count.value_or(default_count(layout, offset));
    if (!kit::cells_fit(cells, offset, layout.format->bytes_per_cell, layout.space)) {
        return PlanOutcome::no_room;
    }
    if (cells == 0) {
        return PlanOutcome::no_cells;
    }
    const std::int64_t rows = cells / columns + (cells % columns != 0 ? 1 : 0);
    const std::int64_t size = layout.format->cell_size;
    plan = {offset, cells, columns, std::min(columns, widest_columns) * size, rows * size};
    return PlanOutcome::planned;
}

bool picture_fits_image(const PicturePlan& plan) {
    return plan.width >= 1 && plan.height >= 1 &&
           static_cast<std::uint64_t>(plan.width) * static_cast<std::uint64_t>(plan.height) <=
               kit::image_byte_limit;
}

kit::ImagePalette grey_palette(int colour_bits) {
    kit::ImagePalette palette{};
    const int colours = 1 << colour_bits;
    const int step = 255 / (colours - 1);
    for (int i = 0; i < colours; ++i) {
        const auto level = static_cast<std::uint8_t>(i * step);
        const auto at = static_cast<std::size_t>(3 * i);
        palette[at] = level;
        palette[at + 1] = level;
        palette[at + 2] = level;
    }
    return palette;
}

// A word's first byte holds red in its high nibble and green in its low
// nibble, the second byte blue in its high nibble.
kit::ImagePalette palette_of_file(std::span<const std::uint8_t, kit::palette_file_size> file) {
    kit::ImagePalette palette{};
    for (std::size_t i = 0; i < kit::palette_file_size / 2; ++i) {
        const unsigned first = file[2 * i];
        const unsigned second = file[2 * i + 1];
        palette[3 * i] = static_cast<std::uint8_t>((first >> 4) * 17);
        palette[3 * i + 1] = static_cast<std::uint8_t>((first & 0xF) * 17);
        palette[3 * i + 2] = static_cast<std::uint8_t>((second >> 4) * 17);
    }
    return palette;
}

bool draw_picture(const RomLayout& layout, const PicturePlan& plan,
                  std::span<const std::uint8_t> space, const kit::ImagePalette& palette,
                  kit::Image& image) {
    if (!picture_fits_image(plan) || space.size() < layout.space ||
        !kit::cells_fit(plan.count, plan.offset, layout.format->bytes_per_cell, layout.space) ||
        !kit::size_image(image, static_cast<std::int32_t>(plan.width),
                         static_cast<std::int32_t>(plan.height))) {
        return false;
    }
    image.palette = palette;
    image.colour_count = 1 << layout.colour_bits;
    const int size = layout.format->cell_size;
    const std::size_t bytes = layout.format->bytes_per_cell;
    std::array<std::uint8_t, largest_cell_size * largest_cell_size> buffer{};
    const std::span<std::uint8_t> cell =
        std::span(buffer).first(static_cast<std::size_t>(size) * static_cast<std::size_t>(size));
    for (std::int64_t s = 0; s < plan.count; ++s) {
        const auto at = static_cast<std::size_t>(plan.offset) + static_cast<std::size_t>(s) * bytes;
        layout.decode(space.subspan(at, bytes), cell);
        const auto column = static_cast<std::int32_t>(s % plan.columns);
        const auto row = static_cast<std::int32_t>(s / plan.columns);
        put_cell(cell, size, column * size, row * size, image);
    }
    return true;
}

} // namespace viewark
