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

// The home of one of a background's tiles: a pool tile that matches it, as
// the background's dedup allows, or a tile of its own, which then joins the
// pool (with dedup "none" it reuses nothing, but is reused).
TileHome home_of(std::span<const std::uint8_t> pixels, std::size_t asset, bool share,
                 kit::Dedup dedup, BackgroundBuild& background, TilePool& pool) {
    const bool reuses = share && dedup != kit::Dedup::none;
    if (reuses) {
        // A tile that matches none is kept in the pool by the search.
        const kit::TileMatch match = kit::add_cell(pool.tiles, dedup, pixels);
        if (match.reused) {
            const TileHome& held = pool.homes[match.tile];
            return {held.asset, held.cell, match.flips};
        }
    }
    const TileHome own{asset, kit::tile_count(background.added), {}};
    kit::add_cell(background.added, kit::Dedup::none, pixels);
    if (reuses || (share && !kit::add_cell(pool.tiles, kit::Dedup::exact, pixels).reused)) {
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
                                  stacked_layout(background), 0, background.mapping);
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

// One layer of a background of several: its rows of the picture, of its
// cells' marks and of their pens and banks.
struct LayerPart {
    kit::BackgroundPicture picture;
    kit::BackgroundColours colours;
};
LayerPart layer_part(const BackgroundBuild& background, int layer) {
    const kit::Image& image = background.picture.image;
    const int size = kit::tile_kind.cell_size;
    const kit::MapGrid grid = kit::picture_grid(image.width, image.height, size);
    const auto rows = static_cast<std::size_t>(grid.rows / background.layer_count);
    const auto cells = static_cast<std::size_t>(grid.columns) * rows;
    const auto k = static_cast<std::size_t>(layer);
    const auto slice = [](const auto& from, std::size_t start, std::size_t length) {
        const auto begin = from.begin() + static_cast<std::ptrdiff_t>(std::min(start, from.size()));
        const auto end =
            from.begin() + static_cast<std::ptrdiff_t>(std::min(start + length, from.size()));
        return std::vector<typename std::decay_t<decltype(from)>::value_type>(begin, end);
    };
    LayerPart part;
    part.picture.from_map = true;
    part.picture.image = image;
    const std::size_t pixels = image.stride * rows * static_cast<std::size_t>(size);
    part.picture.image.height = static_cast<std::int32_t>(rows) * size;
    part.picture.image.pixels = slice(image.pixels, k * pixels, pixels);
    part.picture.image.rgba = slice(image.rgba, 4 * k * pixels, 4 * pixels);
    part.picture.empty = slice(background.picture.empty, k * cells, cells);
    const std::size_t cell = kit::cell_pixels(kit::tile_kind);
    part.colours = background.colours;
    part.colours.pens = slice(background.colours.pens, k * cells * cell, cells * cell);
    part.colours.banks = slice(background.colours.banks, k * cells, cells);
    return part;
}

} // namespace

std::vector<std::vector<std::uint8_t>> layer_maps(const BackgroundBuild& background,
                                                  const kit::BackgroundSettings& settings,
                                                  std::span<const kit::TilePlace> places) {
    std::vector<std::vector<std::uint8_t>> maps;
    const kit::Dedup find = settings.dedup == kit::Dedup::none ? kit::Dedup::exact : settings.dedup;
    for (int layer = 0; layer < background.layer_count; ++layer) {
        const LayerPart part = layer_part(background, layer);
        kit::BackgroundMapping mapping;
        kit::map_background_cells(part.picture, kit::tile_kind, part.colours, settings,
                                  background.layout, 0, mapping);
        // Each of the layer's tiles is one of the background's, found again
        // among them.
        kit::TileSet all = background.mapping.tiles;
        std::vector<kit::TilePlace> layer_places;
        for (std::size_t t = 0; t < kit::tile_count(mapping.tiles); ++t) {
            const kit::TileMatch match =
                kit::add_cell(all, find, kit::tile_pixels(mapping.tiles, t));
            const kit::TilePlace& place = places[match.tile];
            layer_places.push_back(
                {place.code, {match.flips.x != place.flips.x, match.flips.y != place.flips.y}});
        }
        kit::map_background_cells(part.picture, kit::tile_kind, part.colours, settings,
                                  background.layout, 0, mapping, layer_places);
        maps.push_back(kit::layer_map_bytes(mapping.entries, kit::EntryKind::background));
    }
    return maps;
}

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
