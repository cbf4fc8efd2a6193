/*
 * Checks how kit cuts an image into cells and whether cells fit in a ROM image. image_of_cells
 * paints every pixel with the number of its cell, so walk can tell from the first pixel of a
 * visited block which cell it was and record the order. The tests compare that record, or the
 * copied bytes, with tables worked out by hand.
 */
#include "cells.h"
#include "rom_image.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// An image whose every pixel holds the number of the 8x8 cell it lies in.
std::unique_ptr<kit::Image> image_of_cells(int width, int height) {
    auto image = std::make_unique<kit::Image>();
    kit::size_image(*image, width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Row in the high four bits, column in the low four: pixel (9, 8) gets 1 * 16 + 1 =
            // 0x11. Numbers stay distinct up to 16 cells each way.
            kit::image_line(*image, y)[static_cast<std::size_t>(x)] =
                static_cast<std::uint8_t>((y / 8) * 16 + x / 8);
        }
    }
    return image;
}

// Returns the cell numbers in the order visited; `walked` receives what for_each_cell returned, so
// a refusal differs from an image without cells.
std::vector<int> walk(const kit::Image& image, bool& walked) {
    std::array<std::uint8_t, 64> cell{};
    std::vector<int> visited;
    walked = kit::for_each_cell(image, 8, cell, [&](std::span<const std::uint8_t> pixels) {
        for (const std::uint8_t pixel : pixels) {
            EXPECT_EQ(pixel, pixels[0]) << "a cell holds one block of the image";
        }
        visited.push_back(pixels[0]);
    });
    return visited;
}

TEST(CellWalk, VisitsWholeCellsRowByRowFromTheLeft) {
    // Rows below the last whole cell are dropped (20 rows give two rows of cells), but a width
    // that is no multiple of 8 is refused, even at 12 x 3, where no cell would fit.
    const struct {
        int width;
        int height;
        bool walked;
        std::vector<int> cells;
    } cases[] = {
        {16, 16, true, {0x00, 0x01, 0x10, 0x11}},
        {24, 8, true, {0x00, 0x01, 0x02}},
        {16, 20, true, {0x00, 0x01, 0x10, 0x11}},
        {8, 7, true, {}},
        {0, 0, true, {}},
        {20, 16, false, {}},
        {12, 3, false, {}},
    };
    for (const auto& c : cases) {
        bool walked = false;
        const auto image = image_of_cells(c.width, c.height);
        EXPECT_EQ(walk(*image, walked), c.cells) << c.width << " x " << c.height;
        EXPECT_EQ(walked, c.walked) << c.width << " x " << c.height;
        if (c.walked) {
            EXPECT_EQ(kit::cell_count(*image, 8), static_cast<std::int64_t>(c.cells.size()))
                << c.width << " x " << c.height;
        }
    }
}

TEST(CellWalk, ACellIsCopiedRowByRowFromTheTop) {
    auto image = std::make_unique<kit::Image>();
    kit::size_image(*image, 16, 16);
    for (std::size_t i = 0; i < 256; ++i) {
        image->pixels[i] = static_cast<std::uint8_t>(i);
    }
    std::array<std::uint8_t, 16> cell{};
    // The block starts at x 4, y 2, so its first byte is 2 * 16 + 4 = 36 and its next row starts
    // at 52.
    kit::extract_cell(*image, 4, 2, 4, 4, cell);
    EXPECT_EQ(cell, (std::array<std::uint8_t, 16>{36, 37, 38, 39, 52, 53, 54, 55, 68, 69, 70, 71,
                                                  84, 85, 86, 87}));
}

TEST(CellPlacement, CellsFitOnlyInsideTheRomImageWhateverTheNumbers) {
    constexpr std::int64_t huge = std::numeric_limits<std::int64_t>::max();
    // With 32 bytes a cell, 1000 cells take 32000 bytes and may start no later than 524288 - 32000
    // = 492288. No cells may start at the very end. huge / 32 + 1 cells would need 2^63 bytes, one
    // more than 64 bits hold.
    const struct {
        std::int64_t cells;
        std::int64_t start;
        bool fits;
    } cases[] = {
        {1000, 0, true},    {1000, 492288, true}, {1000, 492289, false}, {1, 524256, true},
        {1, 524257, false}, {0, 524288, true},    {0, 524289, false},    {1, -1, false},
        {0, -32, false},    {1, huge, false},     {huge, 0, false},      {huge / 32 + 1, 0, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(kit::cells_fit(c.cells, c.start, 32, 524288), c.fits)
            << c.cells << " cells at " << c.start;
    }
}

} // namespace
