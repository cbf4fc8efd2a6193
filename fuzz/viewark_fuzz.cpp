// Viewark's reading side on fuzzed ROM data and options: the plan of the
// picture, its pixels and its PNG or PCX file. The picture must be a file
// the kit reads back, with the colours it was given, and its cells, encoded
// again as the converter encodes them, must be the ROM bytes they came from.
//
// The input:
//   byte 0      bits 0-1 the layout (tiles, sprites, font; 3 is tiles),
//               bit 2 PNG (else PCX), bit 3 a palette file is given,
//               bit 4 the count is the default one
//   bytes 1-4   the offset selector, low byte first: the offset is
//               offset_from(selector) (fuzz_input.h), or with the default
//               count, so that the pictures stay small, the end of the space
//               less selector modulo 4160, plus 64
//   byte 5      the count, less 1 (so that -1 is tried too)
//   byte 6      the columns (0 is refused)
//   32 bytes    the palette file, when one is given
//   the rest    the ROM data, laid into the space from the offset on (from
//               byte 0 for a negative offset), so that the cells drawn hold
//               it; zeros elsewhere
#include "fuzz_input.h"
#include "harness.h"
#include "picture.h"
#include "picture_file.h"

#include "cells.h"
#include "decode.h"
#include "rom_image.h"

#include <algorithm>
#include <array>

namespace {

std::array<std::uint8_t, kit::largest_space> space;
kit::Image picture;
kit::Image decoded;

const kit::CellKind* const layouts[4] = {&kit::tile_kind, &kit::sprite_kind, &kit::character_kind,
                                         &kit::tile_kind};

struct ViewInput {
    const kit::CellKind* layout = nullptr;
    viewark::PictureFormat format = viewark::PictureFormat::pcx;
    std::int64_t offset = 0;
    std::optional<std::int64_t> count;
    std::int64_t columns = 0;
    kit::ImagePalette palette{};
};

std::uint32_t selector_of(std::span<const std::uint8_t> data) {
    std::uint32_t selector = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        selector |= std::uint32_t{data[1 + i]} << (8 * i);
    }
    return selector;
}

// Reads the options and lays the ROM data into the space; false when the
// input is too short to hold the options.
bool read_view_input(std::span<const std::uint8_t> data, ViewInput& input) {
    constexpr std::size_t option_bytes = 7;
    if (data.size() < option_bytes) {
        return false;
    }
    const unsigned choices = data[0];
    input.layout = layouts[choices & 3u];
    input.format = (choices & 4u) != 0 ? viewark::PictureFormat::png : viewark::PictureFormat::pcx;
    const std::uint32_t selector = selector_of(data);
    const auto space_end = static_cast<std::int64_t>(input.layout->space);
    if ((choices & 16u) == 0) {
        input.offset = kit_fuzz::offset_from(selector, input.layout->space);
        input.count = std::int64_t{data[5]} - 1;
    } else {
        input.offset = space_end + 64 - static_cast<std::int64_t>(selector % 4160);
    }
    input.columns = data[6];
    std::span<const std::uint8_t> rest = data.subspan(option_bytes);
    input.palette = kit::grey_ramp(input.layout->colour_bits);
    if ((choices & 8u) != 0) {
        if (rest.size() < kit::palette_file_size) {
            return false;
        }
        input.palette = kit::palette_of_file(rest.first<kit::palette_file_size>());
        rest = rest.subspan(kit::palette_file_size);
    }
    std::fill(space.begin(), space.end(), std::uint8_t{0});
    const auto start =
        static_cast<std::size_t>(std::clamp<std::int64_t>(input.offset, 0, space_end));
    std::copy_n(rest.begin(), std::min(rest.size(), input.layout->space - start),
                space.begin() + static_cast<std::ptrdiff_t>(start));
    return true;
}

// A refused plan is refused for its reason.
void check_refusal(const ViewInput& input, viewark::PlanOutcome outcome) {
    const std::int64_t cells =
        input.count.value_or(viewark::default_count(*input.layout, input.offset));
    const bool fit =
        kit::cells_fit(cells, input.offset, input.layout->cell_bytes, input.layout->space);
    switch (outcome) {
    case viewark::PlanOutcome::planned:
        break;
    case viewark::PlanOutcome::no_columns:
        kit_fuzz::require(input.columns < 1, "only fewer than one column is refused as such");
        break;
    case viewark::PlanOutcome::no_room:
        kit_fuzz::require(input.columns >= 1 && !fit, "only cells outside the space do not fit");
        break;
    case viewark::PlanOutcome::no_cells:
        kit_fuzz::require(fit && cells == 0, "only a picture of no cell is empty");
        break;
    }
}

// Every cell of the picture read back, encoded again, is its ROM bytes; the
// cells that fill up the last row are colour 0.
void check_cells(const ViewInput& input, const viewark::PicturePlan& plan) {
    const kit::CellKind& layout = *input.layout;
    const int size = layout.cell_size;
    const std::size_t bytes = layout.cell_bytes;
    std::array<std::uint8_t, 256> cell{};
    std::array<std::uint8_t, 128> encoded{};
    const auto pixels = static_cast<std::size_t>(size * size);
    const std::int64_t rows = plan.height / size;
    for (std::int64_t s = 0; s < rows * plan.columns; ++s) {
        const auto x = static_cast<int>(s % plan.columns) * size;
        const auto y = static_cast<int>(s / plan.columns) * size;
        kit::extract_cell(decoded, x, y, size, size, std::span(cell).first(pixels));
        if (s >= plan.count) {
            kit_fuzz::require(std::all_of(cell.begin(),
                                          cell.begin() + static_cast<std::ptrdiff_t>(pixels),
                                          [](std::uint8_t pixel) { return pixel == 0; }),
                              "the cells past the count are colour 0");
            continue;
        }
        layout.encode(std::span(cell).first(pixels), std::span(encoded).first(bytes));
        const auto at = static_cast<std::size_t>(plan.offset) + static_cast<std::size_t>(s) * bytes;
        kit_fuzz::require(std::equal(encoded.begin(),
                                     encoded.begin() + static_cast<std::ptrdiff_t>(bytes),
                                     space.begin() + static_cast<std::ptrdiff_t>(at)),
                          "a cell of the picture encodes to its ROM bytes");
    }
}

// The picture read back has its size and the colours it was drawn with.
void check_picture_file(const ViewInput& input, const viewark::PicturePlan& plan,
                        std::span<const std::uint8_t> file) {
    kit_fuzz::require(!file.empty(), "a picture that fits its format is encoded");
    kit_fuzz::require(kit::decode_image(file, decoded).status == kit::ImageStatus::decoded,
                      "the kit reads the picture back");
    kit_fuzz::require(decoded.width == plan.width && decoded.height == plan.height,
                      "the picture read back has its planned size");
    const auto colours = static_cast<std::size_t>(1 << input.layout->colour_bits);
    kit_fuzz::require(std::equal(input.palette.begin(),
                                 input.palette.begin() + static_cast<std::ptrdiff_t>(3 * colours),
                                 decoded.palette.begin()),
                      "the picture read back has the colours it was drawn with");
    check_cells(input, plan);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ViewInput input;
    if (!read_view_input({data, size}, input)) {
        return 0;
    }
    viewark::PicturePlan plan;
    const viewark::PlanOutcome outcome =
        viewark::plan_picture(*input.layout, input.offset, input.count, input.columns, plan);
    check_refusal(input, outcome);
    if (outcome != viewark::PlanOutcome::planned ||
        !viewark::format_can_hold(input.format, plan.width, plan.height) ||
        !viewark::picture_fits_image(plan)) {
        return 0;
    }
    const std::span<const std::uint8_t> rom = std::span(space).first(input.layout->space);
    kit_fuzz::require(viewark::draw_picture(*input.layout, plan, rom, input.palette, picture),
                      "a planned picture that fits the image limit is drawn");
    check_picture_file(input, plan,
                       viewark::encode_picture(input.format, picture, input.layout->colour_bits));
    return 0;
}
