// A map's layers as Tiled draws them: in file order, the layers of a group
// in its place, each with the visibility and offset its groups give it. A
// map's background is one tile layer of them, named or the first one shown.
#pragma once

#include "tiled_map.h"

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kit {

struct TiledLayer {
    std::string name;
    bool tiles = false;  // a tile layer; else an object, image or other layer
    bool visible = true; // itself and every group around it
    double offset_x = 0; // pixels right, its own offset and its groups'
    double offset_y = 0; // pixels down
    // How Tiled draws it besides, with its groups' factors: scrolled by its
    // parallax factors, faded by its opacity, tinted by its colour (the
    // layer's own, else its nearest group's; empty for none or white).
    double parallax_x = 1;
    double parallax_y = 1;
    double opacity = 1;
    std::string tint;
    std::size_t node = 0; // the reader's own index of the layer's element
};

// The tile layer to convert: the first named `wanted` when a name is given
// (no_layer_named when none is), else the first one shown (else the first
// one, when all are hidden; no_tile_layer when there is none). A layer that
// Tiled draws off the map's grid is refused (layer_offset, naming it), and
// so is one that it draws scrolled at another pace, faded or tinted, which
// the board cannot (layer_parallax, layer_opacity, layer_tint, naming it,
// with the factors, the opacity or the colour as the value).
TiledOutcome choose_tile_layer(std::span<const TiledLayer> layers, std::string_view wanted,
                               std::size_t& chosen);

// The layer's effect on what its groups give it: `around`'s factors times
// its own, its own tint unless it has none.
void apply_group(const TiledLayer& around, double parallax_x, double parallax_y, double opacity,
                 std::string_view tint, TiledLayer& layer);

// The names of the layers that are not the chosen one, in order, for the
// note that they are not converted; a layer of no name is left out.
std::vector<std::string> other_layer_names(std::span<const TiledLayer> layers, std::size_t chosen);

} // namespace kit
