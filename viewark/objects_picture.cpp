/*
 * Draws the frames of an object list side by side in one row. place_frame works out where each
 * entry of a frame lands, plan_objects takes one box that holds the parts of all frames, and
 * draw_objects places the parts again and draws them relative to that box. Both passes must
 * therefore get the same list and orientation, or parts could fall outside the picture. The result
 * has the same form as a drawn map, one place in palette RAM a pixel.
 */
#include "objects_picture.h"

#include "cell_kind.h"

#include <algorithm>
#include <array>

namespace viewark {

namespace {

// The drawing loops take a decoded sprite as rows of this many pixels, so it must agree with
// sprite_kind.
constexpr int side = 16;

struct PlacedPart {
    int x;
    int y;
    // Points into the list's entries, so the list must outlive the part.
    const kit::SpriteEntry* entry;
};

// The frame's entries where the board puts them, from the origin.
std::vector<PlacedPart> place_frame(const kit::ObjectList& list, const kit::ObjectFrame& frame,
                                    kit::Orientation orientation) {
    std::vector<PlacedPart> parts;
    int start_x = 0;
    int start_y = 0;
    int previous_x = 0;
    int previous_y = 0;
    bool continuing = false;
    for (std::size_t e = frame.first; e < std::size_t{frame.first} + frame.count; ++e) {
        const kit::SpriteEntry& entry = list.entries[e];
        int x = entry.x;
        int y = entry.y;
        // A chained entry's own x and y are ignored. If a chain starts at x 32, a step from the
        // previous part gives 48 and the next such step 64, while a step from the start gives 48
        // again.
        if (continuing) {
            const kit::ChainBits& chain = entry.chain;
            x = (chain.x_from_previous ? previous_x : start_x) + (chain.x_step ? side : 0);
            y = (chain.y_from_previous ? previous_y : start_y) + (chain.y_step ? side : 0);
        } else {
            start_x = x;
            start_y = y;
        }
        // Kept unturned, so that the chain is followed in the board's coordinates for either
        // orientation.
        previous_x = x;
        previous_y = y;
        // Set after its use above, because the bit speaks of the entry that follows. Each frame
        // begins with it false.
        continuing = entry.chain.continues;
        if (orientation == kit::Orientation::flipped) {
            // Turning by 180 degrees makes the far edge the near one: a part over x 10 to 25 moves
            // to -26 to -11.
            parts.push_back({-x - side, -y - side, &entry});
        } else {
            parts.push_back({x, y, &entry});
        }
    }
    return parts;
}

} // namespace

bool plan_objects(const kit::ObjectList& list, kit::Orientation orientation, ObjectsPlan& plan) {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool any = false;
    for (const kit::ObjectFrame& frame : list.frames) {
        for (const PlacedPart& part : place_frame(list, frame, orientation)) {
            // The first part sets the box outright; starting from zero would always draw the
            // origin into it.
            left = any ? std::min(left, part.x) : part.x;
            top = any ? std::min(top, part.y) : part.y;
            right = any ? std::max(right, part.x + side) : part.x + side;
            bottom = any ? std::max(bottom, part.y + side) : part.y + side;
            any = true;
        }
    }
    // With no parts there is no box, and the plan is left unchanged.
    if (!any) {
        return false;
    }
    plan.left = left;
    plan.top = top;
    // All frames share this one size, so each keeps its offset from the origin and they line up.
    plan.cell_width = right - left;
    plan.cell_height = bottom - top;
    plan.picture.columns = static_cast<std::int64_t>(list.frames.size());
    plan.picture.rows = 1;
    plan.picture.width = plan.picture.columns * plan.cell_width;
    plan.picture.height = plan.cell_height;
    return true;
}

std::vector<MapEntry> object_map_entries(const kit::ObjectList& list) {
    std::vector<MapEntry> entries;
    // Takes every entry of the list in order, without regard to frames.
    for (const kit::SpriteEntry& entry : list.entries) {
        entries.push_back({entry.code, entry.bank, entry.flips});
    }
    return entries;
}

std::vector<std::uint16_t> draw_objects(const kit::ObjectList& list, const ObjectsPlan& plan,
                                        std::span<const std::uint8_t> space,
                                        kit::Orientation orientation) {
    const auto width = static_cast<std::size_t>(plan.picture.width);
    // Pixels that no part covers stay at place 0, the first colour of bank 0.
    std::vector<std::uint16_t> drawn(width * static_cast<std::size_t>(plan.picture.height), 0);
    std::array<std::uint8_t, kit::largest_cell_pixels> cell{};
    const std::span<std::uint8_t> pixels =
        std::span(cell).first(kit::cell_pixels(kit::sprite_kind));
    for (std::size_t f = 0; f < list.frames.size(); ++f) {
        // Subtracting the box's left edge makes positions start at zero. With left -8 and cells 40
        // wide, frame 2 has its origin at 88, and a part at -8 starts at 80.
        const int origin_x = static_cast<int>(f) * plan.cell_width - plan.left;
        const int origin_y = -plan.top;
        // Parts are drawn in list order, so a later one covers an earlier one where they overlap.
        for (const PlacedPart& part : place_frame(list, list.frames[f], orientation)) {
            const kit::SpriteEntry& entry = *part.entry;
            const std::size_t at = std::size_t{entry.code} * kit::sprite_kind.cell_bytes;
            // The code is not checked here; the caller must make sure that the space holds the
            // cell.
            kit::decode_cell(kit::sprite_kind, orientation,
                             space.subspan(at, kit::sprite_kind.cell_bytes), pixels);
            for (int r = 0; r < side; ++r) {
                for (int c = 0; c < side; ++c) {
                    const int sr = entry.flips.y ? side - 1 - r : r;
                    const int sc = entry.flips.x ? side - 1 - c : c;
                    const int source = sr * side + sc;
                    const std::uint8_t pen = pixels[static_cast<std::size_t>(source)];
                    // Pen 0 is transparent for sprites, unlike in draw_map, so whatever lies
                    // beneath stays visible.
                    if (pen == 0) {
                        continue;
                    }
                    const int x = origin_x + part.x + c;
                    const int y = origin_y + part.y + r;
                    drawn[static_cast<std::size_t>(y) * width + static_cast<std::size_t>(x)] =
                        static_cast<std::uint16_t>(entry.bank * 16 + pen);
                }
            }
        }
    }
    return drawn;
}

} // namespace viewark
