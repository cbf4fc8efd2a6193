/*
 * Picks the tile layer to convert out of a flat list, and works out the parallax, opacity and tint
 * a layer has inside a group. The choice tests those combined values against the neutral ones, so
 * apply_group must have run on a grouped layer before choose_tile_layer sees it.
 */
#include "tiled_layers.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>

namespace kit {

namespace {

// A factor as a message gives it: 0.5, 2, 1e-05.
std::string shortest_number(double value) {
    std::array<char, 32> text{};
    std::snprintf(text.data(), text.size(), "%g", value);
    return text.data();
}

constexpr std::size_t none = static_cast<std::size_t>(-1);

std::size_t first_tile_layer(std::span<const TiledLayer> layers, bool shown_only) {
    for (std::size_t at = 0; at < layers.size(); ++at) {
        if (layers[at].tiles && (!shown_only || layers[at].visible)) {
            return at;
        }
    }
    return none;
}

// Other kinds of layer with the same name are passed over, while a hidden tile layer still
// matches.
std::size_t tile_layer_named(std::span<const TiledLayer> layers, std::string_view wanted) {
    for (std::size_t at = 0; at < layers.size(); ++at) {
        if (layers[at].tiles && layers[at].name == wanted) {
            return at;
        }
    }
    return none;
}

} // namespace

TiledOutcome choose_tile_layer(std::span<const TiledLayer> layers, std::string_view wanted,
                               std::size_t& chosen) {
    if (!wanted.empty()) {
        chosen = tile_layer_named(layers, wanted);
        if (chosen == none) {
            return {TiledStatus::no_layer_named, std::string(wanted)};
        }
    } else {
        chosen = first_tile_layer(layers, true);
        if (chosen == none) {
            chosen = first_tile_layer(layers, false);
        }
        if (chosen == none) {
            return {TiledStatus::no_tile_layer, {}};
        }
    }
    // From here `chosen` is a valid index, and it stays set when the layer is refused. The first
    // failing test decides the status: a layer both offset and faded is reported as offset.
    const TiledLayer& layer = layers[chosen];
    if (layer.offset_x != 0 || layer.offset_y != 0) {
        return {TiledStatus::layer_offset, layer.name};
    }
    // The factors are products, so a layer's 2 inside a group's 0.5 gives exactly 1 and passes.
    if (layer.parallax_x != 1 || layer.parallax_y != 1) {
        return {TiledStatus::layer_parallax, layer.name,
                shortest_number(layer.parallax_x) + " and " + shortest_number(layer.parallax_y)};
    }
    if (layer.opacity < 1) {
        return {TiledStatus::layer_opacity, layer.name, shortest_number(layer.opacity)};
    }
    if (!layer.tint.empty()) {
        return {TiledStatus::layer_tint, layer.name, layer.tint};
    }
    return {};
}

void apply_group(const TiledLayer& around, double parallax_x, double parallax_y, double opacity,
                 std::string_view tint, TiledLayer& layer) {
    layer.parallax_x = around.parallax_x * parallax_x;
    layer.parallax_y = around.parallax_y * parallax_y;
    layer.opacity = around.opacity * opacity;
    std::string own(tint);
    std::transform(own.begin(), own.end(), own.begin(), [](char c) {
        return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    });
    // White counts as no tint, so the group's colour shows through. The lower-cased copy serves
    // this test alone; a tint that is kept retains its own case.
    const bool white = own.empty() || own == "#ffffff" || own == "#ffffffff";
    layer.tint = white ? around.tint : std::string(tint);
}

std::vector<std::string> other_layer_names(std::span<const TiledLayer> layers, std::size_t chosen) {
    std::vector<std::string> names;
    for (std::size_t at = 0; at < layers.size(); ++at) {
        // Indexes are compared, not names, so a second layer named like the chosen one is still
        // listed.
        if (at != chosen && !layers[at].name.empty()) {
            names.push_back(layers[at].name);
        }
    }
    return names;
}

} // namespace kit
