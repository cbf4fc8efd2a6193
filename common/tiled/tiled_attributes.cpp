#include "tiled_attributes.h"

#include <charconv>
#include <optional>
#include <unordered_map>

namespace kit {

namespace {

// The byte a property gives; none when it is not a bool or an int from 0
// to 255.
std::optional<std::uint8_t> attribute_byte(const TiledTileProperty& property) {
    if (property.type == "bool") {
        if (property.value == "true") {
            return 1;
        }
        if (property.value == "false" || property.value.empty()) {
            return 0;
        }
        return std::nullopt;
    }
    if (property.type != "int") {
        return std::nullopt;
    }
    const std::string& text = property.value;
    int number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error != std::errc{} || end != text.data() + text.size() || number < 0 || number > 255) {
        return std::nullopt;
    }
    return static_cast<std::uint8_t>(number);
}

} // namespace

TileAttributeOutcome tile_attribute_bytes(std::span<const std::uint32_t> cells,
                                          const TiledTileset& tileset, std::string_view name,
                                          std::vector<std::uint8_t>& bytes) {
    // Each tile's byte, checked once whether or not the map draws the tile,
    // so that a tileset's wrong value is found wherever it stands.
    std::unordered_map<std::uint32_t, std::uint8_t> of_tile;
    for (const TiledTileProperty& property : tileset.properties) {
        if (property.name != name) {
            continue;
        }
        const std::optional<std::uint8_t> byte = attribute_byte(property);
        if (!byte) {
            return {false, property.tile};
        }
        of_tile[property.tile] = *byte;
    }
    bytes.assign(cells.size(), 0);
    for (std::size_t c = 0; c < cells.size(); ++c) {
        const std::uint32_t gid = cells[c] & ~tiled_flag_bits;
        if (gid < tileset.first_gid) {
            continue;
        }
        if (const auto found = of_tile.find(gid - tileset.first_gid); found != of_tile.end()) {
            bytes[c] = found->second;
        }
    }
    return {};
}

} // namespace kit
