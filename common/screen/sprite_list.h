// The sprite list a game writes to show frames of Objects files: a control
// entry first (sprites on, the flip bit as the screen's), then each placed
// frame's entries in turn, each moved by where the game puts the frame.
#pragma once

#include "object_list.h"
#include "sprite_entry.h"

#include <cstdint>
#include <span>
#include <vector>

namespace kit {

// One frame placed on the screen: its entries, and what the game adds to
// their positions (an entry's X and Y become x + X, y + Y).
struct PlacedFrame {
    std::span<const SpriteEntry> entries;
    int x = 0;
    int y = 0;
};

// The entries the frames place, the control entry left out.
std::size_t placed_entries(std::span<const PlacedFrame> frames);

// The list's 1,024 entries: the control entry, the placed entries, then
// zeros. The frames place at most sprite_list_entries - 1 entries.
std::vector<std::uint8_t> sprite_list_of(std::span<const PlacedFrame> frames, bool flip_screen);

// The entries of frame `frame` of the list; the frame is one of its own.
std::span<const SpriteEntry> frame_entries(const ObjectList& list, std::size_t frame);

} // namespace kit
