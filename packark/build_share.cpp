// Building a set in memory: the tiles that backgrounds share with the tile
// assets of their space and with each other.
#include "build.h"

#include "cells.h"

#include <algorithm>

namespace packark {

namespace {

constexpr std::int64_t tile_bytes = 32;

// The tiles any background may reuse, in one tile space: each kept once,
// with the asset and cell that hold it.
struct TilePool {
    kit::TileSet tiles;
    std::vector<TileHome> homes; // per pool tile
};

bool on_whole_tile(const Asset& asset) {
    return !asset.at || *asset.at % tile_bytes == 0;
}

// Puts every cell of a tile asset in the pool, each cell once.
void pool_tile_asset(const kit::Image& image, std::size_t asset, TilePool& pool) {
    std::array<std::uint8_t, kit::largest_cell_pixels> buffer{};
    const std::span<std::uint8_t> cell = std::span(buffer).first(kit::cell_pixels(kit::tile_kind));
    std::size_t index = 0;
    kit::for_each_cell(image, kit::tile_kind.cell_size, cell,
                       [&](std::span<const std::uint8_t> pixels) {
                           if (!kit::add_cell(pool.tiles, kit::Dedup::exact, pixels).reused) {
                               pool.homes.push_back({asset, index, {}});
                           }
                           ++index;
                       });
}

// The home of one of a background's tiles: a pool tile that matches it, or
// a tile of its own, which then joins the pool.
TileHome home_of(std::span<const std::uint8_t> pixels, std::size_t asset, bool share,
                 kit::Dedup dedup, BackgroundBuild& background, TilePool& pool) {
    if (share && dedup != kit::Dedup::none) {
        const kit::TileMatch match = kit::add_cell(pool.tiles, dedup, pixels);
        if (match.reused) {
            const TileHome& held = pool.homes[match.tile];
            return {held.asset, held.cell, match.flips};
        }
    } else if (share && !kit::add_cell(pool.tiles, kit::Dedup::exact, pixels).reused) {
        pool.homes.push_back({asset, kit::tile_count(background.added), {}});
    }
    const TileHome own{asset, kit::tile_count(background.added), {}};
    kit::add_cell(background.added, kit::Dedup::none, pixels);
    if (share && dedup != kit::Dedup::none) {
        pool.homes.push_back(own);
    }
    return own;
}

void share_space(const Manifest& manifest, Build& build, std::size_t chip) {
    TilePool pool;
    pool.tiles.side = kit::tile_kind.cell_size;
    for (std::size_t i = 0; i < manifest.assets.size(); ++i) {
        const Asset& asset = manifest.assets[i];
        if (asset.kind == &kit::tile_kind && asset.chip == chip && !asset.background &&
            asset.share && on_whole_tile(asset)) {
            pool_tile_asset(build.images[build.image_of[i]], i, pool);
        }
    }
    for (std::size_t i = 0; i < manifest.assets.size(); ++i) {
        const Asset& asset = manifest.assets[i];
        if (!asset.background || asset.chip != chip) {
            continue;
        }
        BackgroundBuild& background = build.backgrounds[*asset.background];
        const kit::BackgroundSettings settings = settings_of(manifest, i, 0);
        // The pens may have changed with the banks the background took.
        kit::map_background_cells(background.picture, kit::tile_kind, background.colours, settings,
                                  background.layout, 0, background.mapping);
        background.added = {};
        background.added.side = kit::tile_kind.cell_size;
        const std::size_t count = kit::tile_count(background.mapping.tiles);
        background.homes.assign(count, {});
        for (std::size_t t = 0; t < count; ++t) {
            background.homes[t] = home_of(kit::tile_pixels(background.mapping.tiles, t), i,
                                          asset.share, settings.dedup, background, pool);
        }
    }
}

} // namespace

void share_background_tiles(const Manifest& manifest, Build& build) {
    for (std::size_t chip = 0; chip < tile_spaces(manifest); ++chip) {
        share_space(manifest, build, chip);
    }
}

std::optional<CodeSpan> shared_code_span(const Manifest& manifest, const Build& build,
                                         std::size_t asset) {
    const BackgroundBuild* background = background_of(manifest, build, asset);
    if (background == nullptr ||
        std::none_of(background->homes.begin(), background->homes.end(),
                     [&](const TileHome& home) { return home.asset != asset; })) {
        return std::nullopt;
    }
    CodeSpan span{INT64_MAX, INT64_MIN};
    for (const TileHome& home : background->homes) {
        const std::int64_t code =
            first_code(manifest, build, home.asset) + static_cast<std::int64_t>(home.cell);
        span.first = std::min(span.first, code);
        span.last = std::max(span.last, code);
    }
    return span;
}

} // namespace packark
