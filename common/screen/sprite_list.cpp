/*
 * Builds the sprite list in a zeroed buffer, one entry after another, so the places after the last
 * entry stay zero.
 */
#include "sprite_list.h"

namespace kit {

std::size_t placed_entries(std::span<const PlacedFrame> frames) {
    std::size_t count = 0;
    for (const PlacedFrame& frame : frames) {
        count += frame.entries.size();
    }
    return count;
}

std::vector<std::uint8_t> sprite_list_of(std::span<const PlacedFrame> frames, bool flip_screen) {
    std::vector<std::uint8_t> list(sprite_list_bytes, 0);
    std::size_t at = 0;
    const auto put = [&](const SpriteEntry& entry) {
        write_sprite_entry(
            entry, std::span(list).subspan(at * sprite_entry_bytes).first<sprite_entry_bytes>());
        ++at;
    };
    put(control_entry(flip_screen));
    for (const PlacedFrame& frame : frames) {
        // Each entry is a copy, so moving it leaves the frame's own entries unchanged.
        for (SpriteEntry entry : frame.entries) {
            // The control entry takes the first place, so 1,023 placed entries fit; later ones are
            // dropped.
            if (at == sprite_list_entries) {
                return list;
            }
            entry.x += frame.x;
            entry.y += frame.y;
            put(entry);
        }
    }
    return list;
}

std::span<const SpriteEntry> frame_entries(const ObjectList& list, std::size_t frame) {
    const ObjectFrame& f = list.frames[frame];
    return std::span(list.entries).subspan(f.first, f.count);
}

} // namespace kit
