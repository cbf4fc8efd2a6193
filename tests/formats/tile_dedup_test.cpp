// Merging equal cells into tiles: a cell is the kept tile whose bytes it
// equals, as it is or mirrored, never merely the one whose hash it shares.
#include "tile_dedup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace {

using kit::Dedup;
using kit::Flips;

constexpr int side = 8;
using Cell = std::array<std::uint8_t, side * side>;

// A cell whose pixels are unlike those of its mirror images: pen
// (x + 3y + seed) % 16 for x + y < 8, pen 0 elsewhere.
Cell cell_of(int seed) {
    Cell cell{};
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x + y < side; ++x) {
            cell[static_cast<std::size_t>(y * side + x)] =
                static_cast<std::uint8_t>((x + 3 * y + seed) % 16);
        }
    }
    return cell;
}

Cell mirrored(const Cell& cell, Flips flips) {
    Cell out{};
    kit::mirror_cell(cell, side, flips, out);
    return out;
}

// Every cell under one hash: only the comparison of the bytes tells them apart.
std::uint64_t one_hash_for_all(std::span<const std::uint8_t>) {
    return 42;
}

// Two hashes give the same tiles: FNV-1a, and one under which every cell collides.
struct Hash {
    const char* name;
    kit::CellHash hash;
};
const Hash hashes[] = {{"FNV-1a", kit::cell_hash}, {"every cell colliding", one_hash_for_all}};

struct Step {
    Cell cell;
    std::size_t tile;
    Flips flips;
    bool reused;
};

struct DedupCase {
    const char* name;
    Dedup dedup;
    std::vector<Step> steps;
    std::size_t tiles; // the tiles kept in the end
};

TEST(TileDedup, ACellIsTheTileItsBytesEqualWhateverTheHashSays) {
    const Cell a = cell_of(1);
    const Cell b = cell_of(2);
    const Cell c = cell_of(5);
    const Flips none{};
    const Flips x{true, false};
    const Flips y{false, true};
    const Flips xy{true, true};
    const DedupCase cases[] = {
        {"exact: a repeat reuses its tile, a new cell is kept",
         Dedup::exact,
         {{a, 0, none, false}, {b, 1, none, false}, {a, 0, none, true}, {b, 1, none, true}},
         2},
        {"exact: a mirror image is a tile of its own",
         Dedup::exact,
         {{a, 0, none, false}, {mirrored(a, x), 1, none, false}, {mirrored(a, x), 1, none, true}},
         2},
        {"flips: each mirror image of the second tile finds it, not the first",
         Dedup::flips,
         {{a, 0, none, false},
          {b, 1, none, false},
          {mirrored(b, x), 1, x, true},
          {mirrored(b, y), 1, y, true},
          {mirrored(b, xy), 1, xy, true},
          {c, 2, none, false},
          {mirrored(a, y), 0, y, true}},
         3},
        {"none: every cell is kept",
         Dedup::none,
         {{a, 0, none, false}, {a, 1, none, false}, {b, 2, none, false}},
         3},
    };
    for (const Hash& h : hashes) {
        for (const DedupCase& test : cases) {
            kit::TileSet tiles;
            tiles.side = side;
            for (std::size_t s = 0; s < test.steps.size(); ++s) {
                const Step& step = test.steps[s];
                const kit::TileMatch match =
                    kit::add_cell_hashed(tiles, test.dedup, step.cell, h.hash);
                EXPECT_EQ(match.tile, step.tile) << h.name << ", " << test.name << ", cell " << s;
                EXPECT_EQ(match.flips, step.flips) << h.name << ", " << test.name << ", cell " << s;
                EXPECT_EQ(match.reused, step.reused)
                    << h.name << ", " << test.name << ", cell " << s;
            }
            EXPECT_EQ(kit::tile_count(tiles), test.tiles) << h.name << ", " << test.name;
            const std::span<const std::uint8_t> first = kit::tile_pixels(tiles, 0);
            EXPECT_TRUE(std::equal(first.begin(), first.end(), test.steps[0].cell.begin()))
                << h.name << ", " << test.name;
        }
    }
}

TEST(TileDedup, AddCellFilesItsTilesUnderFnv1a) {
    // add_cell and add_cell_hashed with cell_hash are one policy: a set
    // built by one is found by the other.
    const Cell a = cell_of(3);
    kit::TileSet tiles;
    tiles.side = side;
    kit::add_cell(tiles, Dedup::flips, a);
    const kit::TileMatch match =
        kit::add_cell_hashed(tiles, Dedup::flips, mirrored(a, {true, true}), kit::cell_hash);
    EXPECT_EQ(match.tile, 0u);
    EXPECT_TRUE(match.reused);
    EXPECT_EQ(match.flips, (Flips{true, true}));
}

} // namespace
