// Placing assets in a space of cells: those with a fixed byte first, each
// checked against the ones before it, then the others, in order, each in the
// first free range that starts on a whole cell and holds all its cells.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace packark {

// A space that assets share: its size and its cell size in bytes, and the
// first byte an asset without a fixed place may take (sprite code 0 is never
// drawn, so automatic sprites start at code 1).
struct Space {
    std::int64_t capacity;
    std::int64_t cell_bytes;
    std::int64_t first_free;
};

// One asset: its fixed byte, or none for anywhere there is room, and its
// number of cells (at least 1).
struct Request {
    std::optional<std::int64_t> at;
    std::int64_t cells;
};

// Where an asset went: its first byte and its length in bytes.
struct Extent {
    std::int64_t start = 0;
    std::int64_t bytes = 0;
};

enum class PlacementProblem {
    none,
    misfit,  // a fixed asset runs out of the space
    overlap, // a fixed asset overlaps the fixed asset `other`, earlier in order
    no_room, // no free range holds an automatic asset
};

struct PlacementOutcome {
    PlacementProblem problem = PlacementProblem::none;
    std::size_t request = 0; // the asset refused
    std::size_t other = 0;   // for an overlap: the asset in its way
    Extent largest_free;     // for no room: the largest free range on whole cells
};

// Places every request, writing its extent to `placed` (one per request).
// On a refusal the extents are incomplete.
PlacementOutcome place(const Space& space, std::span<const Request> requests,
                       std::span<Extent> placed);

// The free ranges of a space on whole cells, from first_free on: the runs
// of cells that no extent of `taken` touches, in order.
std::vector<Extent> free_ranges(const Space& space, std::span<const Extent> taken);

// The codes of the cells that bytes [start, start + cells x cell_bytes)
// touch; codes count from the start of the space, and a start that is not on
// a whole cell shares its first and last cells with its neighbours.
struct CodeRange {
    std::int64_t first;
    std::int64_t last;
};
CodeRange codes_of(std::int64_t start, std::int64_t cells, std::int64_t cell_bytes);

} // namespace packark
