/*
 * Keeps a set of unique square tiles and tells whether a new cell is one of them. Every search
 * goes through find_cell_with, which mirrors the cell, hashes the result and lets find_tile
 * compare the bytes; add_cell_with keeps the cell on a miss. The state is in the caller's TileSet:
 * pixels holds the tiles back to back, and by_hash leads from a hash to a tile's index there. One
 * set needs the same hash throughout, or tiles filed earlier are not found.
 */
#include "tile_dedup.h"

#include "cell_kind.h"

#include <algorithm>
#include <array>
#include <cassert>

namespace kit {

namespace {

// The unmirrored entry must stay first, since Dedup::exact tries that one alone. The order also
// decides between several matches: a cell that matches both as it is and mirrored gets no flips.
constexpr std::array<Flips, 4> orientations = {Flips{false, false}, Flips{true, false},
                                               Flips{false, true}, Flips{true, true}};

std::size_t cell_size(const TileSet& tiles) {
    return static_cast<std::size_t>(tiles.side) * static_cast<std::size_t>(tiles.side);
}

template <typename Hash>
std::optional<std::size_t> find_tile(const TileSet& tiles, std::span<const std::uint8_t> cell,
                                     Hash hash) {
    const auto [first, last] = tiles.by_hash.equal_range(hash(cell));
    for (auto it = first; it != last; ++it) {
        const std::span<const std::uint8_t> kept = tile_pixels(tiles, it->second);
        if (std::equal(kept.begin(), kept.end(), cell.begin(), cell.end())) {
            return it->second;
        }
    }
    return std::nullopt;
}

// A mirror image is its own inverse: when the cell mirrored by f equals a
// kept tile, the cell is that tile mirrored by f. `hash` is a function or a
// function object, so that add_cell's own hash is called inline.
template <typename Hash>
std::optional<TileMatch> find_cell_with(const TileSet& tiles, Dedup dedup,
                                        std::span<const std::uint8_t> cell, Hash hash) {
    const std::size_t size = cell_size(tiles);
    assert(cell.size() == size && size <= largest_cell_pixels);
    if (dedup == Dedup::none) {
        return std::nullopt;
    }
    std::array<std::uint8_t, largest_cell_pixels> buffer{};
    const std::span<std::uint8_t> mirrored = std::span(buffer).first(size);
    const std::size_t tried = dedup == Dedup::flips ? orientations.size() : 1;
    for (std::size_t o = 0; o < tried; ++o) {
        mirror_cell(cell, tiles.side, orientations[o], mirrored);
        if (const std::optional<std::size_t> tile = find_tile(tiles, mirrored, hash)) {
            return TileMatch{*tile, orientations[o], true};
        }
    }
    return std::nullopt;
}

template <typename Hash>
TileMatch add_cell_with(TileSet& tiles, Dedup dedup, std::span<const std::uint8_t> cell,
                        Hash hash) {
    if (const std::optional<TileMatch> found = find_cell_with(tiles, dedup, cell, hash)) {
        return *found;
    }
    // The count before the append is the new tile's index: with 8x8 tiles and 128 pixels kept, 128
    // / 64 = 2. `cell` must not view tiles.pixels, because the insert may move that storage.
    const std::size_t tile = tile_count(tiles);
    tiles.pixels.insert(tiles.pixels.end(), cell.begin(), cell.end());
    // Only the cell as given is filed; its mirror images are tried at search time. Tiles added
    // under Dedup::none are not filed, so a later search in another mode does not find them.
    if (dedup != Dedup::none) {
        tiles.by_hash.emplace(hash(cell), tile);
    }
    return {tile, {}, false};
}

} // namespace

std::uint64_t cell_hash(std::span<const std::uint8_t> cell) {
    std::uint64_t hash = 14695981039346656037ull;
    for (const std::uint8_t pixel : cell) {
        // The product wraps modulo 2^64, which the hash relies on.
        hash = (hash ^ pixel) * 1099511628211ull;
    }
    return hash;
}

std::optional<Dedup> dedup_named(std::string_view name) {
    if (name == "none") {
        return Dedup::none;
    }
    if (name == "exact") {
        return Dedup::exact;
    }
    if (name == "flips") {
        return Dedup::flips;
    }
    return std::nullopt;
}

std::size_t tile_count(const TileSet& tiles) {
    return tiles.pixels.size() / cell_size(tiles);
}

// The span points into tiles.pixels, so adding a cell may leave it dangling. `tile` must be below
// tile_count.
std::span<const std::uint8_t> tile_pixels(const TileSet& tiles, std::size_t tile) {
    const std::size_t size = cell_size(tiles);
    return std::span(tiles.pixels).subspan(tile * size, size);
}

void mirror_cell(std::span<const std::uint8_t> from, int side, Flips flips,
                 std::span<std::uint8_t> to) {
    const auto n = static_cast<std::size_t>(side);
    assert(from.size() == n * n && to.size() == n * n);
    for (std::size_t y = 0; y < n; ++y) {
        // Each target pixel fetches its source: in an 8-pixel line mirrored in X, target 0 reads 7
        // and target 7 reads 0.
        const std::size_t source_line = flips.y ? n - 1 - y : y;
        for (std::size_t x = 0; x < n; ++x) {
            const std::size_t source_x = flips.x ? n - 1 - x : x;
            to[y * n + x] = from[source_line * n + source_x];
        }
    }
}

TileMatch add_cell(TileSet& tiles, Dedup dedup, std::span<const std::uint8_t> cell) {
    return add_cell_with(tiles, dedup, cell,
                         [](std::span<const std::uint8_t> pixels) { return cell_hash(pixels); });
}

std::optional<TileMatch> find_cell(const TileSet& tiles, Dedup dedup,
                                   std::span<const std::uint8_t> cell) {
    return find_cell_with(tiles, dedup, cell,
                          [](std::span<const std::uint8_t> pixels) { return cell_hash(pixels); });
}

TileMatch add_cell_hashed(TileSet& tiles, Dedup dedup, std::span<const std::uint8_t> cell,
                          CellHash hash) {
    return add_cell_with(tiles, dedup, cell, hash);
}

} // namespace kit
