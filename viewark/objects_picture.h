// The picture of an Objects file: every frame drawn from the sprite ROMs as
// the board shows it, frames side by side in cells of one size, each
// frame's origin at the same place of its cell.
#pragma once

#include "map_picture.h"
#include "object_list.h"
#include "orientation.h"

#include <cstdint>
#include <span>
#include <vector>

namespace viewark {

// Where the frames' parts reach, from the origin, and the picture's size.
struct ObjectsPlan {
    int left = 0; // the least X of any part, drawn; the origin is -left into a cell
    int top = 0;
    int cell_width = 0;
    int cell_height = 0;
    MapPlan picture; // one row of cells, one a frame
};

// Each entry's place as the board puts it: a chain's entries from their
// chain bits, the rest where they say; then, unless upright, turned by 180
// degrees about the origin as the flip-screen shows it. False when no frame
// has a part.
bool plan_objects(const kit::ObjectList& list, kit::Orientation orientation, ObjectsPlan& plan);

// The entries as a map's, for their banks and codes.
std::vector<MapEntry> object_map_entries(const kit::ObjectList& list);

// Every pixel as its colour's place in palette RAM, bank x 16 + pen, 0
// where no opaque pixel shows; a higher entry in front of a lower one.
// `space` is the 1 MB sprite space.
std::vector<std::uint16_t> draw_objects(const kit::ObjectList& list, const ObjectsPlan& plan,
                                        std::span<const std::uint8_t> space,
                                        kit::Orientation orientation);

} // namespace viewark
