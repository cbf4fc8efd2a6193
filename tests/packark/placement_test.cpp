// Placing assets in a space: fixed ones where they are asked to be, the
// others in the first free range on whole cells, in order; and the codes
// that a range of bytes touches.
#include "placement.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using packark::Extent;
using packark::PlacementProblem;
using packark::Request;

// A space of 16 cells of 32 bytes, and one like the sprite ROMs whose
// automatic assets start at cell 1.
constexpr packark::Space small = {512, 32, 0};
// The third value holds back automatic assets only; a fixed asset may still start at byte 0, as a
// case below shows.
constexpr packark::Space from_cell_1 = {512, 32, 32};

// A request without a start leaves the choice of place to packark::place.
constexpr std::optional<std::int64_t> automatic = std::nullopt;

// Start and length in bytes. The defaulted comparison lets EXPECT_EQ compare whole lists of places
// at once.
struct Placed {
    std::int64_t start;
    std::int64_t bytes;
    bool operator==(const Placed&) const = default;
};

// Keeps the order of the extents, so a result can be compared with its request by position.
std::vector<Placed> placed_of(const std::vector<Extent>& extents) {
    std::vector<Placed> placed;
    for (const Extent& extent : extents) {
        placed.push_back({extent.start, extent.bytes});
    }
    return placed;
}

TEST(Placement, FixedAssetsFirstThenEachOtherInTheFirstFreeRangeOnWholeCells) {
    const struct {
        const char* name;
        packark::Space space;
        // A request gives its start in bytes but its length in cells: {16, 1} covers bytes 16 to
        // 47. It therefore touches cells 0 and 1, and the next automatic asset starts at 64.
        std::vector<Request> requests;
        // Listed in the order of the requests and not in the order of placing: in the second case
        // the fixed asset is placed first but still comes second here.
        std::vector<Placed> placed;
    } cases[] = {
        {"automatic assets one after the other",
         small,
         {{automatic, 2}, {automatic, 3}},
         {{0, 64}, {64, 96}}},
        {"a fixed asset is placed before an automatic one listed earlier",
         small,
         {{automatic, 2}, {0, 1}},
         {{32, 64}, {0, 32}}},
        {"a gap too small is skipped, a later one that fits is taken",
         small,
         {{32, 1}, {128, 1}, {automatic, 2}, {automatic, 1}},
         {{32, 32}, {128, 32}, {64, 64}, {0, 32}}},
        {"after an asset that ends inside a cell, the next whole cell",
         small,
         {{16, 1}, {automatic, 1}},
         {{16, 32}, {64, 32}}},
        {"an asset may fill the space to its last byte",
         small,
         {{automatic, 15}, {automatic, 1}},
         {{0, 480}, {480, 32}}},
        {"a fixed asset need not start on a whole cell", small, {{100, 2}}, {{100, 64}}},
        {"fixed assets may touch", small, {{0, 2}, {64, 2}}, {{0, 64}, {64, 64}}},
        {"automatic assets start at the first free byte of the space",
         from_cell_1,
         {{automatic, 1}, {automatic, 1}},
         {{32, 32}, {64, 32}}},
        {"a fixed asset may take what automatic ones never do",
         from_cell_1,
         {{0, 1}, {automatic, 1}},
         {{0, 32}, {32, 32}}},
    };
    // In the case with gaps, the fixed assets leave bytes 0 to 31 and 64 to 127 free. The request
    // for two cells needs 64 bytes, passes over the first gap and takes 64; the request for one
    // cell then searches from the front again and gets 0.
    for (const auto& c : cases) {
        // place writes its answers into a list supplied by the caller, with one entry for each
        // request.
        std::vector<Extent> placed(c.requests.size());
        const packark::PlacementOutcome outcome = packark::place(c.space, c.requests, placed);
        EXPECT_EQ(outcome.problem, PlacementProblem::none) << c.name;
        EXPECT_EQ(placed_of(placed), c.placed) << c.name;
    }
}

TEST(Placement, RefusesTheFirstAssetThatOverlapsOrDoesNotFit) {
    const struct {
        const char* name;
        std::vector<Request> requests;
        PlacementProblem problem;
        // The index in the request list of the asset that is refused.
        std::size_t request;
        // The index of the earlier asset it runs into. It is compared only for an overlap and is a
        // filler 0 elsewhere.
        std::size_t other;
        // Compared only for no_room. With cells 2 and 8 taken, the free ranges are 64, 160 and 224
        // bytes long; nine cells need 288, so the range of 224 at byte 288 is named. A full space
        // gives {0, 0}.
        Placed largest_free;
    } cases[] = {
        {"a later fixed asset overlapping an earlier one",
         {{0, 4}, {256, 1}, {96, 2}},
         PlacementProblem::overlap,
         2,
         0,
         {}},
        {"overlap by one byte", {{0, 1}, {31, 1}}, PlacementProblem::overlap, 1, 0, {}},
        {"one fixed asset inside another", {{0, 8}, {64, 1}}, PlacementProblem::overlap, 1, 0, {}},
        {"past the end by one cell", {{480, 2}}, PlacementProblem::misfit, 0, 0, {}},
        {"past the end by one byte", {{481, 1}}, PlacementProblem::misfit, 0, 0, {}},
        {"a negative byte", {{-32, 1}}, PlacementProblem::misfit, 0, 0, {}},
        {"a byte beyond any space", {{INT64_MAX, 1}}, PlacementProblem::misfit, 0, 0, {}},
        {"in order, an overlap before a later misfit",
         {{0, 2}, {0, 1}, {512, 1}},
         PlacementProblem::overlap,
         1,
         0,
         {}},
        {"no free range long enough: the largest is named",
         {{64, 1}, {256, 1}, {automatic, 9}},
         PlacementProblem::no_room,
         2,
         0,
         {288, 224}},
        {"the space is full", {{0, 16}, {automatic, 1}}, PlacementProblem::no_room, 1, 0, {0, 0}},
        {"an asset larger than the space",
         {{automatic, 17}},
         PlacementProblem::no_room,
         0,
         0,
         {0, 512}},
        {"automatic assets in order until one finds no room",
         {{automatic, 10}, {automatic, 4}, {automatic, 3}},
         PlacementProblem::no_room,
         2,
         0,
         {448, 64}},
    };
    // The start of INT64_MAX is there because adding the asset's 32 bytes to it does not fit in 64
    // bits; such a request must still come out as a misfit.
    for (const auto& c : cases) {
        std::vector<Extent> placed(c.requests.size());
        const packark::PlacementOutcome outcome = packark::place(small, c.requests, placed);
        EXPECT_EQ(outcome.problem, c.problem) << c.name;
        EXPECT_EQ(outcome.request, c.request) << c.name;
        if (c.problem == PlacementProblem::overlap) {
            EXPECT_EQ(outcome.other, c.other) << c.name;
        }
        if (c.problem == PlacementProblem::no_room) {
            // The extra parentheses keep the comma between the braces from splitting the macro's
            // arguments.
            EXPECT_EQ((Placed{outcome.largest_free.start, outcome.largest_free.bytes}),
                      c.largest_free)
                << c.name;
        }
    }
}

TEST(Placement, CodesAreTheCellsThatTheBytesTouch) {
    // Cells are counted with rounding down, also below zero, where C++ division would round
    // towards zero: bytes -16 to 15 touch cells -1 and 0. An extent off the grid touches one cell
    // more than its length: 8 cells of 128 bytes from 524224, the middle of cell 4095, reach into
    // cell 4103. From INT64_MAX the last byte lies beyond what 64 bits hold, yet the last cell
    // must be right.
    const struct {
        std::int64_t start;
        std::int64_t cells;
        std::int64_t cell_bytes;
        std::int64_t first;
        std::int64_t last;
    } cases[] = {
        {0, 1, 32, 0, 0},
        {512, 32, 32, 16, 47},
        {524224, 8, 128, 4095, 4103},
        {16, 1, 32, 0, 1},
        {-32, 1, 32, -1, -1},
        {-16, 1, 32, -1, 0},
        {INT64_MAX, 1, 32, INT64_MAX / 32, INT64_MAX / 32 + 1},
        {INT64_MIN, 1, 32, INT64_MIN / 32, INT64_MIN / 32},
    };
    for (const auto& c : cases) {
        const packark::CodeRange codes = packark::codes_of(c.start, c.cells, c.cell_bytes);
        EXPECT_EQ(codes.first, c.first) << c.start;
        EXPECT_EQ(codes.last, c.last) << c.start;
    }
}

// The free ranges are the whole cells no extent touches: a cell that an
// extent off the cell grid shares is not free.
TEST(Placement, FreeRangesAreTheUntouchedWholeCells) {
    // Off the grid, bytes 48 to 79 touch cells 1 and 2, so cell 0 is free and the next range
    // starts at 96 with 512 - 96 = 416 bytes. In the last case cell 0 is untouched but not listed,
    // because the space starts at byte 32 for automatic assets.
    const struct {
        const char* name;
        packark::Space space;
        std::vector<Extent> taken;
        std::vector<Placed> free;
    } cases[] = {
        {"empty", small, {}, {{0, 512}}},
        {"full", small, {{0, 512}}, {}},
        {"gaps between, in any order",
         small,
         {{256, 64}, {32, 32}},
         {{0, 32}, {64, 192}, {320, 192}}},
        {"off the grid", small, {{48, 32}}, {{0, 32}, {96, 416}}},
        {"touching", small, {{0, 64}, {64, 64}}, {{128, 384}}},
        {"from the first automatic cell", from_cell_1, {{480, 32}}, {{32, 448}}},
    };
    for (const auto& c : cases) {
        // The extents may come in any order, but the ranges are expected in rising order, and
        // neighbouring free cells as one range.
        EXPECT_EQ(placed_of(packark::free_ranges(c.space, c.taken)), c.free) << c.name;
    }
}

} // namespace
