/*
 * Cuts the frames of a sheet into 16 x 16 parts and lists them as sprite entries. cut_objects
 * leads: it finds the cells that show something, copies them side by side into one picture, has
 * the kit choose their palette banks, merges repeated cells into tiles, and appends the entries
 * frame by frame. The list of cells ties these steps together, as cell c is also column block c of
 * the picture, entry c of the banks and block c of the pens. A step that fails returns its outcome
 * at once, and the cut may then be half filled.
 */
#include "object_cut.h"

#include "background_input.h"
#include "board.h"
#include "cell_kind.h"
#include "colour_banks.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace objark {

namespace {

constexpr int side = 16;
constexpr std::size_t cell_size = 256;

// A part before its sprite is known: its frame and its cell's top left in
// the sheet.
struct PartCell {
    int frame;
    int x;
    int y;
};

// The right and bottom edges lie outside: a box at x 0 of width 16 holds 0 to 15.
bool inside(const Box& box, int x, int y) {
    return x >= box.x && y >= box.y && x < box.x + box.width && y < box.y + box.height;
}

// A pixel of the frame that shows: inside its rectangle, not index 0 of a
// picture of indices, and not transparent by its alpha or its palette
// entry's.
bool is_opaque(const kit::Image& sheet, const Box& rect, int x, int y) {
    // Cells may reach past their frame, so this test comes before the pixel is read. It keeps a
    // neighbouring frame's pixels out of the part and, as cut_objects has checked the rectangle,
    // keeps the read inside the sheet.
    if (!inside(rect, x, y)) {
        return false;
    }
    if (sheet.kind == kit::PixelKind::indices &&
        sheet.pixels[static_cast<std::size_t>(y) * sheet.stride + static_cast<std::size_t>(x)] ==
            0) {
        return false;
    }
    return !kit::is_transparent(kit::pixel_colour(sheet, x, y));
}

// The rectangle the cells cover: the opaque pixels' bounding box, or the
// frame; none when the frame shows nothing.
std::optional<Box> cell_area(const kit::Image& sheet, const Box& rect, CellGrid cells) {
    // The grid starts at the frame's corner even if the frame is blank; find_cells drops the blank
    // cells later.
    if (cells == CellGrid::grid) {
        return rect;
    }
    // The edges start crossed over, so the first opaque pixel sets all four. For a frame at x 0 of
    // width 32 they start at left 32 and right -1, and if nothing shows, right stays below left.
    int left = rect.x + rect.width;
    int top = rect.y + rect.height;
    int right = rect.x - 1;
    int bottom = rect.y - 1;
    for (int y = rect.y; y < rect.y + rect.height; ++y) {
        for (int x = rect.x; x < rect.x + rect.width; ++x) {
            if (is_opaque(sheet, rect, x, y)) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    if (right < left) {
        return std::nullopt;
    }
    // Both edges are inclusive, hence the 1: left 3 and right 20 give a width of 18, which takes
    // two cells.
    return Box{left, top, right - left + 1, bottom - top + 1};
}

bool cell_shows(const kit::Image& sheet, const Box& rect, int x, int y) {
    for (int py = y; py < y + side; ++py) {
        for (int px = x; px < x + side; ++px) {
            if (is_opaque(sheet, rect, px, py)) {
                return true;
            }
        }
    }
    return false;
}

// Every cell of every frame that shows a pixel, frame by frame, each
// frame's cells in reading order.
CutOutcome find_cells(const kit::Image& sheet, const SheetFrames& frames, CellGrid grid,
                      std::vector<PartCell>& cells) {
    for (std::size_t f = 0; f < frames.frames.size(); ++f) {
        const Box& rect = frames.frames[f].rect;
        const std::optional<Box> area = cell_area(sheet, rect, grid);
        if (!area) {
            // A blank frame adds no cells but keeps its number, and it is still listed later with
            // no entries.
            continue;
        }
        int parts = 0;
        // The last cell may overhang the area: a width of 20 gives cells at 0 and 16, the second
        // with 4 columns in use.
        for (int y = area->y; y < area->y + area->height; y += side) {
            for (int x = area->x; x < area->x + area->width; x += side) {
                if (cell_shows(sheet, rect, x, y)) {
                    cells.push_back({static_cast<int>(f), x, y});
                    ++parts;
                }
            }
        }
        // Tested after the whole frame is gathered, so that the message can give its full number
        // of parts.
        if (parts > most_frame_parts) {
            return {CutStatus::too_many_parts, static_cast<int>(f), 0, 0, parts, 0, {}};
        }
    }
    return {};
}

// A picture of the parts' cells side by side, clear pixels clear, for the
// banks to be chosen as a background's are: of a picture of indices, a
// clear pixel takes pen 0 of the bank of the cell's other pixels, which
// must be one.
CutOutcome compose_cells(const kit::Image& sheet, const SheetFrames& frames,
                         std::span<const PartCell> cells, kit::BackgroundPicture& picture) {
    // A strip one cell high. cut_objects limits the number of cells before it calls this, which
    // bounds the width.
    const auto width = static_cast<std::int32_t>(cells.size()) * side;
    const bool indices = sheet.kind == kit::PixelKind::indices;
    const bool sized = indices ? kit::size_image(picture.image, width, side)
                               : kit::size_colour_image(picture.image, width, side);
    if (!sized) {
        return {CutStatus::too_many_entries, 0, 0, 0, static_cast<int>(cells.size()), 0, {}};
    }
    picture.image.palette = sheet.palette;
    picture.image.colour_count = sheet.colour_count;
    // No cell is marked empty, since find_cells kept only those with a visible pixel.
    picture.empty.assign(cells.size(), 0);
    // Reused for each cell; only the first shown values belong to the current one.
    std::array<std::uint8_t, cell_size> opaque{};
    for (std::size_t c = 0; c < cells.size(); ++c) {
        const PartCell& cell = cells[c];
        const Box& rect = frames.frames[static_cast<std::size_t>(cell.frame)].rect;
        std::size_t shown = 0;
        for (int py = 0; py < side; ++py) {
            for (int px = 0; px < side; ++px) {
                const int x = cell.x + px;
                const int y = cell.y + py;
                if (is_opaque(sheet, rect, x, y) && indices) {
                    opaque[shown++] = sheet.pixels[static_cast<std::size_t>(y) * sheet.stride +
                                                   static_cast<std::size_t>(x)];
                }
            }
        }
        int bank = 0;
        if (indices) {
            // The 4 is the number of pen bits, 16 colours a bank: index 37 is pen 5 of bank 2. A
            // cell with indices 18 and 37 would need banks 1 and 2, but a sprite entry has one
            // bank, so it is refused.
            const kit::IndexBank found = kit::bank_of_indices(std::span(opaque).first(shown), 4);
            if (!found.single) {
                return {CutStatus::mixed_banks,
                        cell.frame,
                        cell.x,
                        cell.y,
                        found.bank,
                        found.other,
                        {}};
            }
            bank = found.bank;
        }
        for (int py = 0; py < side; ++py) {
            for (int px = 0; px < side; ++px) {
                const int x = cell.x + px;
                const int y = cell.y + py;
                // Row py of the strip, c cells along: for cell 2, pixel 3 of row 1 goes to stride
                // + 35.
                const auto to = static_cast<std::size_t>(py) * picture.image.stride + c * side +
                                static_cast<std::size_t>(px);
                const bool shows = is_opaque(sheet, rect, x, y);
                // A clear pixel in a cell of bank 2 is written as index 32, pen 0 of that bank.
                // Index 0 would bring in bank 0 as a second bank.
                if (indices) {
                    picture.image.pixels[to] =
                        shows ? sheet.pixels[static_cast<std::size_t>(y) * sheet.stride +
                                             static_cast<std::size_t>(x)]
                              : static_cast<std::uint8_t>(bank << 4);
                } else if (shows) {
                    // A pixel that counts as showing is stored with full alpha, whatever alpha it
                    // had. Clear pixels are not written at all.
                    const kit::Rgba colour = kit::pixel_colour(sheet, x, y);
                    picture.image.rgba[to * 4] = colour.red;
                    picture.image.rgba[to * 4 + 1] = colour.green;
                    picture.image.rgba[to * 4 + 2] = colour.blue;
                    picture.image.rgba[to * 4 + 3] = 255;
                }
            }
        }
    }
    return {};
}

// Where a part stands, from the origin, and what it shows.
struct Part {
    int x;
    int y;
    kit::SpriteEntry entry;
};

// An origin from the settings wins over the frame's own, and without either it is 0,0. The result
// is in sheet coordinates, as the cells are: a canvas at x 59 with origin 8 gives 67.
Point origin_of(const Frame& frame, const CutSettings& settings) {
    const Point from = settings.origin ? *settings.origin : frame.origin.value_or(Point{});
    return {frame.canvas.x + from.x, frame.canvas.y + from.y};
}

// A box from the canvas as the entries stand: from the origin, turned by
// 180 degrees about it unless upright.
std::optional<Box> placed_box(const std::optional<Box>& box, Point canvas_origin,
                              kit::Orientation orientation) {
    if (!box) {
        return std::nullopt;
    }
    Box placed{box->x - canvas_origin.x, box->y - canvas_origin.y, box->width, box->height};
    // The turn makes the far edge the near one, so the size is subtracted too: x 2 with width 10
    // covers 2 to 12 and becomes x -12.
    if (orientation == kit::Orientation::flipped) {
        placed.x = -placed.x - placed.width;
        placed.y = -placed.y - placed.height;
    }
    return placed;
}

// Whether the parts fill a rectangle of whole cells, each place once.
bool fill_rectangle(std::span<const Part> parts, int& rows) {
    // A single part has nothing to be chained to.
    if (parts.size() < 2) {
        return false;
    }
    int left = parts[0].x;
    int top = parts[0].y;
    int right = left;
    int bottom = top;
    for (const Part& part : parts) {
        left = std::min(left, part.x);
        top = std::min(top, part.y);
        right = std::max(right, part.x);
        bottom = std::max(bottom, part.y);
    }
    const int columns = (right - left) / side + 1;
    rows = (bottom - top) / side + 1;
    // With the count equal to columns times rows, each place computed below stays within taken,
    // and no place taken twice means that none is left open.
    if (static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows) != parts.size()) {
        return false;
    }
    std::vector<bool> taken(parts.size(), false);
    for (const Part& part : parts) {
        if ((part.x - left) % side != 0 || (part.y - top) % side != 0) {
            return false;
        }
        // Places are counted down the columns: with 2 rows, the top of the second column is place
        // 2.
        const int place = (part.x - left) / side * rows + (part.y - top) / side;
        const auto at = static_cast<std::size_t>(place);
        if (taken[at]) {
            return false;
        }
        taken[at] = true;
    }
    return true;
}

// Chains a frame whose parts fill a rectangle: its parts column by column
// from the top left, with the chain bits of that order.
void chain_parts(std::vector<Part>& parts) {
    int rows = 0;
    if (!fill_rectangle(parts, rows)) {
        return;
    }
    // The order must be column by column before the bits are set, as block_chain_bits is given
    // just the position in that order and the number of rows.
    std::sort(parts.begin(), parts.end(),
              [](const Part& a, const Part& b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
    for (std::size_t p = 0; p < parts.size(); ++p) {
        parts[p].entry.chain =
            kit::block_chain_bits(p, static_cast<std::size_t>(rows), parts.size());
    }
}

// The frame's mirror image about the origin's vertical axis.
std::vector<Part> mirror_parts(std::vector<Part> parts) {
    for (Part& part : parts) {
        // The part's right edge becomes its left: a part at 4 covers 4 to 20 and moves to -20.
        part.x = -part.x - side;
        part.entry.flips.x = !part.entry.flips.x;
        // Chain bits hold for one order of the parts, and mirroring reverses the columns.
        // add_frame sets them again.
        part.entry.chain = {};
    }
    return parts;
}

bool fits_12_bits(int value) {
    return value >= kit::least_sprite_position && value <= kit::most_sprite_position;
}

// Appends a frame's parts as entries; false, with the outcome, when a
// position passes 12 bits.
CutOutcome add_frame(std::vector<Part> parts, int frame, const CutSettings& settings,
                     ObjectCut& cut) {
    if (settings.chain) {
        chain_parts(parts);
    }
    // Recorded before the entries are appended, while the size of the list is still the index of
    // this frame's first entry. A blank frame gets a record with a count of 0.
    cut.list.frames.push_back({static_cast<std::uint16_t>(cut.list.entries.size()),
                               static_cast<std::uint16_t>(parts.size())});
    for (Part& part : parts) {
        if (!fits_12_bits(part.x) || !fits_12_bits(part.y)) {
            return {CutStatus::outside_12_bits, frame, part.x, part.y, 0, 0, {}};
        }
        part.entry.x = part.x;
        part.entry.y = part.y;
        cut.list.entries.push_back(part.entry);
    }
    return {};
}

} // namespace

std::optional<int> frame_outside_sheet(const kit::Image& sheet, const SheetFrames& frames) {
    for (std::size_t f = 0; f < frames.frames.size(); ++f) {
        const Box& rect = frames.frames[f].rect;
        // The width is compared with the room left instead of adding it to x, which could overflow
        // for a huge value from a file. In a sheet 64 wide, a frame at 48 has 16 columns left, so
        // a width of 32 is refused.
        if (rect.x < 0 || rect.y < 0 || rect.width > sheet.width - rect.x ||
            rect.height > sheet.height - rect.y) {
            return static_cast<int>(f);
        }
    }
    return std::nullopt;
}

CutOutcome cut_objects(const kit::Image& sheet, const SheetFrames& frames,
                       const CutSettings& settings, int first_code, ObjectCut& cut) {
    // Starts from an empty cut, because the tiles, entries and counters below are added to.
    cut = {};
    cut.sheet_frames = static_cast<int>(frames.frames.size());
    // Must come first: the pixel reads that follow check against the frame's rectangle, not
    // against the sheet.
    if (const std::optional<int> outside = frame_outside_sheet(sheet, frames)) {
        return {CutStatus::frame_outside, *outside, 0, 0, 0, 0, {}};
    }
    std::vector<PartCell> cells;
    if (CutOutcome found = find_cells(sheet, frames, settings.cells, cells);
        found.status != CutStatus::cut) {
        return found;
    }
    const auto parts = static_cast<int>(cells.size());
    // A mirrored frame repeats its entries but shares its sprites, so the limit counts the parts
    // twice while the tiles do not grow.
    const int entries = settings.mirrored ? 2 * parts : parts;
    if (entries > most_entries) {
        return {CutStatus::too_many_entries, 0, 0, 0, entries, 0, {}};
    }
    kit::BackgroundPicture picture;
    if (CutOutcome composed = compose_cells(sheet, frames, cells, picture);
        composed.status != CutStatus::cut) {
        return composed;
    }
    kit::BackgroundSettings banks;
    banks.palette_format = settings.palette_format;
    const kit::BackgroundBankOutcome assigned =
        kit::assign_background_banks(picture, kit::sprite_kind, banks, cut.colours);
    if (assigned.status != kit::BackgroundBankStatus::assigned) {
        CutOutcome outcome{CutStatus::banks, 0, 0, 0, 0, 0, assigned};
        return outcome;
    }
    // The last bank in use is inclusive: first bank 4 with three banks ends at 6.
    const int last_bank = settings.first_bank + cut.colours.bank_count - 1;
    if (last_bank > kit::palette_banks - 1) {
        return {CutStatus::banks_past_end, 0, 0, 0, settings.first_bank, last_bank, {}};
    }
    cut.tiles.side = side;
    cut.parts = parts;
    // One list for each frame, blank ones included, so that a frame's number is its index here.
    std::vector<std::vector<Part>> frame_parts(frames.frames.size());
    for (std::size_t c = 0; c < cells.size(); ++c) {
        const PartCell& cell = cells[c];
        // The pens lie cell after cell, 256 each, in the order of cells, unlike the strip, which
        // runs row by row across all cells.
        const auto pens = std::span(cut.colours.pens).subspan(c * cell_size, cell_size);
        const kit::TileMatch match = kit::add_cell(cut.tiles, settings.dedup, pens);
        cut.reused += match.reused ? 1 : 0;
        // Counts a reused sprite that needs a flip, so the flipped parts are also among the
        // reused.
        cut.flipped += match.reused && (match.flips.x || match.flips.y) ? 1 : 0;
        const Frame& frame = frames.frames[static_cast<std::size_t>(cell.frame)];
        const Point origin = origin_of(frame, settings);
        Part part{cell.x - origin.x, cell.y - origin.y, {}};
        if (settings.orientation == kit::Orientation::flipped) {
            // Turned about the origin as in placed_box, with the 16 pixels of the part as its
            // size: x 4 becomes -20.
            part.x = -part.x - side;
            part.y = -part.y - side;
        }
        part.entry.code = static_cast<std::uint16_t>(first_code + static_cast<int>(match.tile));
        part.entry.bank = static_cast<std::uint8_t>(cut.colours.banks[c] + settings.first_bank);
        part.entry.flips = match.flips;
        frame_parts[static_cast<std::size_t>(cell.frame)].push_back(part);
    }
    for (std::size_t f = 0; f < frames.frames.size(); ++f) {
        const Frame& frame = frames.frames[f];
        const Point origin = origin_of(frame, settings);
        // The hitbox and hurtbox are measured from the canvas, not the sheet, so the canvas
        // position that origin_of added is taken off again.
        const Point canvas_origin{origin.x - frame.canvas.x, origin.y - frame.canvas.y};
        FrameBoxes boxes{placed_box(frame.hitbox, canvas_origin, settings.orientation),
                         placed_box(frame.hurtbox, canvas_origin, settings.orientation),
                         frame.duration_ms};
        // add_frame gets a copy, so sorting and chaining there leave frame_parts[f] as it was for
        // the mirror image below.
        if (CutOutcome added = add_frame(frame_parts[f], static_cast<int>(f), settings, cut);
            added.status != CutStatus::cut) {
            return added;
        }
        // The boxes stay in step with the listed frames: with mirroring, sheet frame f has its
        // boxes at 2f and those of its mirror image at 2f + 1.
        cut.boxes.push_back(boxes);
        if (settings.mirrored) {
            if (CutOutcome added =
                    add_frame(mirror_parts(frame_parts[f]), static_cast<int>(f), settings, cut);
                added.status != CutStatus::cut) {
                return added;
            }
            // The upright boxes were already copied into the list, so this changes the mirror
            // image's alone. A box at x -12 of width 10 moves to 2.
            for (std::optional<Box>* box : {&boxes.hitbox, &boxes.hurtbox}) {
                if (*box) {
                    (*box)->x = -(*box)->x - (*box)->width;
                }
            }
            cut.boxes.push_back(boxes);
        }
    }
    return {};
}

} // namespace objark
