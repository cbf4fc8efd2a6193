/*
 * Looks up map layouts by value or name, and converts layer maps between file bytes and LayerEntry
 * values. Writing and reading both take the entry size from map_entry_bytes and pass text entries
 * through TextEntry, so callers handle one entry type for both kinds. Entries keep the order they
 * come in; no turn for a flipped map is applied here.
 */
#include "layer_map.h"

#include <algorithm>

namespace kit {

namespace {

// A value that is not in the table gets the first row, the picture layout, so the reference is
// valid for any argument.
const MapLayoutInfo& info_of(MapLayout layout) {
    const auto found =
        std::find_if(map_layouts.begin(), map_layouts.end(),
                     [layout](const MapLayoutInfo& info) { return info.layout == layout; });
    return found != map_layouts.end() ? *found : map_layouts.front();
}

} // namespace

const char* map_layout_name(MapLayout layout) {
    return info_of(layout).name;
}

std::optional<MapLayout> map_layout_named(std::string_view name) {
    for (const MapLayoutInfo& info : map_layouts) {
        if (name == info.name) {
            return info.layout;
        }
    }
    return std::nullopt;
}

MapGrid picture_grid(int width, int height, int cell_size) {
    // Division drops a partial cell at the edge: 100 pixels in cells of 16 give 6. Negative sizes
    // give 0; cell_size must not be 0.
    return {std::max(width / cell_size, 0), std::max(height / cell_size, 0)};
}

MapGrid layout_grid(MapLayout layout, MapGrid picture) {
    // The picture layout's own row holds a 0 x 0 grid, so its size has to come from the caller.
    return layout == MapLayout::picture ? picture : info_of(layout).grid;
}

std::vector<std::uint8_t> layer_map_bytes(std::span<const LayerEntry> entries, EntryKind kind) {
    const std::size_t entry_bytes = map_entry_bytes(kind);
    std::vector<std::uint8_t> bytes(entries.size() * entry_bytes);
    for (std::size_t e = 0; e < entries.size(); ++e) {
        const LayerEntry& entry = entries[e];
        const auto at = std::span(bytes).subspan(e * entry_bytes);
        if (kind == EntryKind::text) {
            // The cast drops the code's high byte: 0x0141 is written as character 0x41 and reads
            // back as 0x41.
            write_text_entry({static_cast<std::uint8_t>(entry.code), entry.bank, entry.flips},
                             at.first<text_entry_bytes>());
        } else {
            write_layer_entry(entry, at.first<layer_entry_bytes>());
        }
    }
    return bytes;
}

std::vector<LayerEntry> read_layer_map(std::span<const std::uint8_t> map, EntryKind kind) {
    const std::size_t entry_bytes = map_entry_bytes(kind);
    // Rounding down ignores a trailing partial entry, so 10 bytes of background map give 2 entries
    // and no read passes the end.
    std::vector<LayerEntry> entries(map.size() / entry_bytes);
    for (std::size_t e = 0; e < entries.size(); ++e) {
        const std::span<const std::uint8_t> bytes = map.subspan(e * entry_bytes);
        if (kind == EntryKind::text) {
            const TextEntry entry = read_text_entry(bytes.first<text_entry_bytes>());
            entries[e] = {entry.character, entry.colour, entry.flips};
        } else {
            entries[e] = read_layer_entry(bytes.first<layer_entry_bytes>());
        }
    }
    return entries;
}

} // namespace kit
