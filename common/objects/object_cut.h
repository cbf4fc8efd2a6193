// A sheet's frames cut into 16 x 16 parts: the parts' cells merged into
// unique sprites, a colour bank for each part, and the sprite entries of
// every frame (and of its mirror image), placed about the frame's origin.
#pragma once

#include "background_banks.h"
#include "image.h"
#include "object_list.h"
#include "orientation.h"
#include "palette_format.h"
#include "sheet_frames.h"
#include "tile_dedup.h"

#include <optional>
#include <span>
#include <vector>

namespace kit::objects {

enum class CellGrid {
    fit,  // on the grid of the opaque pixels' bounding box
    grid, // on the frame's own grid
};

struct CutSettings {
    std::optional<Point> origin; // --origin, from each frame's canvas
    CellGrid cells = CellGrid::fit;
    kit::Dedup dedup = kit::Dedup::flips;
    int first_bank = 0;
    bool chain = false;
    bool mirrored = false;
    kit::Orientation orientation = kit::Orientation::flipped;
    kit::PaletteFormat palette_format = kit::PaletteFormat::rgbx444;
};

// The most parts of a frame, and entries of all frames.
inline constexpr int most_frame_parts = 256;
inline constexpr int most_entries = 1024;

// A frame's boxes relative to its origin, as the entries are placed.
struct FrameBoxes {
    std::optional<Box> hitbox;
    std::optional<Box> hurtbox;
    int duration_ms = 0;
};

struct ObjectCut {
    kit::TileSet tiles;
    kit::BackgroundColours colours;
    kit::ObjectList list;
    std::vector<FrameBoxes> boxes; // one an object frame, as list.frames
    int sheet_frames = 0;
    int parts = 0;   // of the sheet's frames, mirror images left out
    int reused = 0;  // parts that reuse a sprite kept for an earlier one
    int flipped = 0; // of those, the ones mirrored
};

enum class CutStatus {
    cut,
    frame_outside,    // frame `frame` does not lie inside the sheet
    too_many_parts,   // frame `frame` has `first` parts
    too_many_entries, // the frames have `first` entries in all
    mixed_banks,      // frame `frame`, the cell at (x, y), has banks `first` and `second`
    banks,            // `banks` says why the colours found no banks
    banks_past_end,   // banks `first` to `second` pass bank 255
    outside_12_bits,  // frame `frame` has a part at (x, y), past a 12-bit position
};

struct CutOutcome {
    CutStatus status = CutStatus::cut;
    int frame = 0;
    int x = 0;
    int y = 0;
    int first = 0;
    int second = 0;
    kit::BackgroundBankOutcome banks;
};

// Cuts every frame of the sheet, codes counting from `first_code`. Prints
// nothing.
CutOutcome cut_objects(const kit::Image& sheet, const SheetFrames& frames,
                       const CutSettings& settings, int first_code, ObjectCut& cut);

// Stores the cut's unique sprites one after the other from byte `first` of
// the sprite space, the way up `orientation` says.
void store_object_sprites(const ObjectCut& cut, kit::Orientation orientation, std::size_t first,
                          std::span<std::uint8_t> space);

// The sheet's frames as Aseprite sheets and grids give them, each inside
// the picture; the first that is not, or none.
std::optional<int> frame_outside_sheet(const kit::Image& sheet, const SheetFrames& frames);

} // namespace kit::objects
