#include "tiled_layers.h"

namespace kit {

namespace {

constexpr std::size_t none = static_cast<std::size_t>(-1);

std::size_t first_tile_layer(std::span<const TiledLayer> layers, bool shown_only) {
    for (std::size_t at = 0; at < layers.size(); ++at) {
        if (layers[at].tiles && (!shown_only || layers[at].visible)) {
            return at;
        }
    }
    return none;
}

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
    const TiledLayer& layer = layers[chosen];
    if (layer.offset_x != 0 || layer.offset_y != 0) {
        return {TiledStatus::layer_offset, layer.name};
    }
    return {};
}

std::vector<std::string> other_layer_names(std::span<const TiledLayer> layers, std::size_t chosen) {
    std::vector<std::string> names;
    for (std::size_t at = 0; at < layers.size(); ++at) {
        if (at != chosen && !layers[at].name.empty()) {
            names.push_back(layers[at].name);
        }
    }
    return names;
}

} // namespace kit
