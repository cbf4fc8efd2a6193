/*
 * Finds byte ranges for assets in two passes: requests with a fixed byte are checked and recorded,
 * then the others take the gaps that are left. Both passes record extents in one list sorted by
 * first byte, which lets the searches walk the space once from low to high. The same walk lists
 * the free ranges for a report, and codes_of turns bytes back into cell codes.
 */
#include "placement.h"

#include <algorithm>
#include <vector>

namespace packark {

namespace {

// C++ division rounds toward zero, so a negative value with a remainder needs one less: -1 by 32
// gives -1, not 0, while -32 by 32 stays -1. The divisor must be positive.
std::int64_t floor_div(std::int64_t value, std::int64_t divisor) {
    const std::int64_t quotient = value / divisor;
    return (value % divisor != 0 && value < 0) ? quotient - 1 : quotient;
}

// The first whole cell at or after `byte` (byte is at least 0).
std::int64_t align_up(std::int64_t byte, std::int64_t cell_bytes) {
    const std::int64_t rest = byte % cell_bytes;
    return rest == 0 ? byte : byte + (cell_bytes - rest);
}

// One past the last byte, so extents that merely touch, such as bytes 0 to 31 and 32 to 63, do not
// overlap.
std::int64_t end_of(const Extent& extent) {
    return extent.start + extent.bytes;
}

bool overlaps(const Extent& a, const Extent& b) {
    return a.start < end_of(b) && b.start < end_of(a);
}

// Whether `cells` cells from byte `at` on lie inside the space; cannot
// overflow for any value.
bool fits(const Space& space, std::int64_t at, std::int64_t cells) {
    if (at < 0 || at > space.capacity || cells < 0) {
        return false;
    }
    // Dividing the room left avoids the product of cells and cell_bytes, which could overflow.
    // With capacity 128, cells of 32 bytes and `at` 40, 88 / 32 lets 2 cells in.
    return cells <= (space.capacity - at) / space.cell_bytes;
}

// The extents placed so far, ordered by their first byte.
using Occupied = std::vector<Extent>;

// Inserts at the sorted position; the searches below rely on this order.
void occupy(Occupied& occupied, const Extent& extent) {
    const auto after = std::upper_bound(
        occupied.begin(), occupied.end(), extent.start,
        [](std::int64_t start, const Extent& other) { return start < other.start; });
    occupied.insert(after, extent);
}

// The first byte, on a whole cell from first_free on, of a free range of
// `bytes` bytes; none when no free range is that long.
std::optional<std::int64_t> first_free_range(const Space& space, const Occupied& occupied,
                                             std::int64_t bytes) {
    std::int64_t candidate = space.first_free;
    for (const Extent& extent : occupied) {
        // An extent that ends before the candidate must not pull it back below first_free.
        if (end_of(extent) <= candidate) {
            continue;
        }
        // The difference is negative when the extent starts before the candidate, and the search
        // then moves on. For 32 bytes from candidate 32 and an extent of bytes 40 to 71, the gap
        // of 8 is too short and the next candidate is 96.
        if (extent.start - candidate >= bytes) {
            return candidate;
        }
        candidate = align_up(end_of(extent), space.cell_bytes);
    }
    if (candidate <= space.capacity && space.capacity - candidate >= bytes) {
        return candidate;
    }
    return std::nullopt;
}

// The largest free range on whole cells from first_free on, in whole cells.
Extent largest_free_range(const Space& space, const Occupied& occupied) {
    Extent largest;
    std::int64_t cursor = space.first_free;
    const auto consider = [&](std::int64_t end) {
        if (end > cursor) {
            const std::int64_t bytes = (end - cursor) / space.cell_bytes * space.cell_bytes;
            // Of several ranges of equal length the first is kept; with no whole cell free the
            // result stays at 0 bytes.
            if (bytes > largest.bytes) {
                largest = {cursor, bytes};
            }
        }
    };
    for (const Extent& extent : occupied) {
        consider(extent.start);
        cursor = std::max(cursor, align_up(end_of(extent), space.cell_bytes));
    }
    consider(space.capacity);
    return largest;
}

} // namespace

PlacementOutcome place(const Space& space, std::span<const Request> requests,
                       std::span<Extent> placed) {
    Occupied occupied;
    occupied.reserve(requests.size());
    // All fixed requests go in before any automatic one, so an automatic asset cannot take a fixed
    // one's place even when it comes earlier in the list.
    for (std::size_t i = 0; i < requests.size(); ++i) {
        const Request& request = requests[i];
        if (!request.at) {
            continue;
        }
        if (!fits(space, *request.at, request.cells)) {
            return {PlacementProblem::misfit, i, 0, {}};
        }
        // The product cannot overflow here, because fits has already bounded the cells by the
        // space.
        placed[i] = {*request.at, request.cells * space.cell_bytes};
        for (std::size_t j = 0; j < i; ++j) {
            // An automatic request has no extent yet in this pass, so its entry in `placed` must
            // not be compared.
            if (requests[j].at && overlaps(placed[i], placed[j])) {
                return {PlacementProblem::overlap, i, j, {}};
            }
        }
        occupy(occupied, placed[i]);
    }
    for (std::size_t i = 0; i < requests.size(); ++i) {
        const Request& request = requests[i];
        if (request.at) {
            continue;
        }
        // The cell count is bounded before it is multiplied; one too large for the whole space is
        // reported as no room.
        const std::optional<std::int64_t> start =
            request.cells >= 0 && request.cells <= space.capacity / space.cell_bytes
                ? first_free_range(space, occupied, request.cells * space.cell_bytes)
                : std::nullopt;
        if (!start) {
            return {PlacementProblem::no_room, i, 0, largest_free_range(space, occupied)};
        }
        placed[i] = {*start, request.cells * space.cell_bytes};
        occupy(occupied, placed[i]);
    }
    return {};
}

CodeRange codes_of(std::int64_t start, std::int64_t cells, std::int64_t cell_bytes) {
    const std::int64_t first = floor_div(start, cell_bytes);
    const std::int64_t into_first = start - first * cell_bytes;
    // Start 40 with 2 cells of 32 bytes gives first 1 and 8 bytes into it, so last is 1 + 71 / 32
    // = 3: bytes 40 to 103 touch three cells.
    return {first, first + (into_first + cells * cell_bytes - 1) / cell_bytes};
}

} // namespace packark

namespace packark {

std::vector<Extent> free_ranges(const Space& space, std::span<const Extent> taken) {
    // A sorted copy, since the caller may give the extents in any order.
    Occupied occupied(taken.begin(), taken.end());
    std::sort(occupied.begin(), occupied.end(),
              [](const Extent& a, const Extent& b) { return a.start < b.start; });
    std::vector<Extent> ranges;
    std::int64_t cursor = align_up(space.first_free, space.cell_bytes);
    const auto consider = [&](std::int64_t end) {
        // A cell that is partly taken is not free, so the end is rounded down: an extent that
        // starts at byte 40 leaves free bytes only up to 32.
        const std::int64_t whole_end = floor_div(end, space.cell_bytes) * space.cell_bytes;
        if (whole_end > cursor) {
            ranges.push_back({cursor, whole_end - cursor});
        }
    };
    for (const Extent& extent : occupied) {
        consider(extent.start);
        // The cursor only moves forward, even when an extent lies before first_free or inside a
        // longer one.
        cursor = std::max(cursor, align_up(end_of(extent), space.cell_bytes));
    }
    consider(space.capacity);
    return ranges;
}

} // namespace packark
