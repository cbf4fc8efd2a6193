// Merging equal cells into one tile: a cell equal to a tile kept before, or
// to its mirror image in X, Y or both, reuses that tile with the flips that
// make it; any other cell becomes a new tile. Each cell's four orientations
// are hashed, and a hash that matches a kept tile is confirmed by comparing
// the bytes, so that the match says which flip it took.
#pragma once

#include "layer_entry.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace kit {

enum class Dedup {
    none,  // every cell is a tile of its own
    exact, // a cell equal to a kept tile reuses it
    flips, // as exact, and also a cell equal to a kept tile's mirror image
};

// "none", "exact" or "flips"; none for another word.
std::optional<Dedup> dedup_named(std::string_view name);

// The unique tiles, side x side pixels each, line after line, in the order
// of the cells that first showed them.
struct TileSet {
    int side = 8;
    std::vector<std::uint8_t> pixels;
    std::unordered_multimap<std::uint64_t, std::size_t> by_hash;
};

// Which kept tile a cell is, and how it is mirrored; `reused` when the tile
// was kept for an earlier cell.
struct TileMatch {
    std::size_t tile;
    Flips flips;
    bool reused;
};

// The number of tiles kept.
std::size_t tile_count(const TileSet& tiles);

// The pixels of kept tile `tile`.
std::span<const std::uint8_t> tile_pixels(const TileSet& tiles, std::size_t tile);

// Writes the cell's mirror image: X reverses each line, Y the order of the
// lines. `from` and `to` hold side x side pixels and do not overlap.
void mirror_cell(std::span<const std::uint8_t> from, int side, Flips flips,
                 std::span<std::uint8_t> to);

// Finds the cell (tiles.side squared pixels) among the kept tiles as `dedup`
// allows, trying it as it is, then mirrored in X, in Y and in both; keeps
// it as a new tile when none matches.
TileMatch add_cell(TileSet& tiles, Dedup dedup, std::span<const std::uint8_t> cell);

// The kept tile the cell is, as add_cell finds it, without keeping the
// cell when none is; none for Dedup::none.
std::optional<TileMatch> find_cell(const TileSet& tiles, Dedup dedup,
                                   std::span<const std::uint8_t> cell);

// The hash of a cell's pixels that add_cell files its tiles under.
using CellHash = std::uint64_t (*)(std::span<const std::uint8_t> cell);

// FNV-1a over the cell's pixels, the hash add_cell uses.
std::uint64_t cell_hash(std::span<const std::uint8_t> cell);

// As add_cell, with the tiles filed under `hash`, which every cell added to
// `tiles` must share: a test gives a hash under which different cells
// collide, so that only the comparison of the bytes tells them apart.
// add_cell itself calls FNV-1a directly, through no pointer.
TileMatch add_cell_hashed(TileSet& tiles, Dedup dedup, std::span<const std::uint8_t> cell,
                          CellHash hash);

} // namespace kit
