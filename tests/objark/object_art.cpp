/*
 * Paints random test sheets and draws frames of a sprite list into RGBA canvases, working from
 * big-endian words. draw_frame goes from the frame index to the frame's entries, settles each
 * entry's place in list order, then looks every pen up in the palette. Pixels reach a canvas
 * through put, which drops those outside it, so art may hang over an edge. The object, sprite and
 * palette bytes are read with at(), so a buffer that is too short throws instead of giving a wrong
 * picture.
 */
#include "object_art.h"

#include <algorithm>

namespace objtest {

namespace {

unsigned word(const Bytes& bytes, std::size_t at) {
    return static_cast<unsigned>(bytes.at(at)) << 8 | bytes.at(at + 1);
}

// Takes the low 12 bits as two's complement, whatever the top four hold: 0xFF0 is 4080, and 4080 -
// 4096 gives -16.
int signed_12(unsigned word) {
    const auto bits = static_cast<int>(word & 0xFFFu);
    return bits >= 0x800 ? bits - 0x1000 : bits;
}

void put(Canvas& canvas, int x, int y, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    if (x < 0 || y < 0 || x >= canvas.width || y >= canvas.height) {
        return;
    }
    const auto at = 4 * (static_cast<std::size_t>(y) * static_cast<std::size_t>(canvas.width) +
                         static_cast<std::size_t>(x));
    canvas.rgba[at] = r;
    canvas.rgba[at + 1] = g;
    canvas.rgba[at + 2] = b;
    canvas.rgba[at + 3] = 255;
}

// A two-byte count and four bytes a frame, rounded up to a multiple of 16: 3 frames need 14 bytes
// and give 16, 4 need 18 and give 32. The entries start at this offset.
std::size_t index_bytes(std::size_t frames) {
    return (2 + 4 * frames + 15) / 16 * 16;
}

} // namespace

Canvas blank_canvas(int width, int height) {
    return {width, height,
            Bytes(4 * static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0)};
}

Canvas hero_sheet(int frames, int side, unsigned seed) {
    Canvas sheet = blank_canvas(frames * side, side);
    const std::uint8_t colours[6][3] = {{255, 0, 0},   {0, 204, 51},    {17, 34, 238},
                                        {255, 238, 0}, {136, 136, 136}, {255, 255, 255}};
    // Unsigned arithmetic wraps by definition, so a seed gives the same sheet on every run.
    unsigned state = seed * 2654435761u + 1;
    for (int f = 0; f < frames; ++f) {
        const int margin = 2 + f % 3;
        for (int y = margin; y < side - margin; ++y) {
            for (int x = margin + f % 2; x < side - margin; ++x) {
                state = state * 1103515245u + 12345u;
                // The low bits of such a generator repeat after short periods, so the upper half
                // is used.
                const unsigned roll = state >> 16;
                if (roll % 11 == 0) {
                    continue; // a hole
                }
                const auto& c = colours[(roll / 11 + static_cast<unsigned>(x / 8)) % 6];
                put(sheet, f * side + x, y, c[0], c[1], c[2]);
            }
        }
    }
    return sheet;
}

// The square at (left, top) must lie wholly inside the sheet, since only the writes to the canvas
// are clipped.
void place_art(const Canvas& sheet, int left, int top, int side, Point origin, Point at,
               Canvas& canvas) {
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            const auto from =
                4 * (static_cast<std::size_t>(top + y) * static_cast<std::size_t>(sheet.width) +
                     static_cast<std::size_t>(left + x));
            if (sheet.rgba[from + 3] >= 128) {
                put(canvas, at.x + x - origin.x, at.y + y - origin.y, sheet.rgba[from],
                    sheet.rgba[from + 1], sheet.rgba[from + 2]);
            }
        }
    }
}

BoardEntry board_entry(const Bytes& bytes, std::size_t at) {
    const unsigned w4 = word(bytes, at + 8);
    return {static_cast<int>(word(bytes, at) & 0x1FFFu),
            signed_12(word(bytes, at + 4)),
            signed_12(word(bytes, at + 6)),
            static_cast<int>(w4 & 0xFFu),
            (w4 & 0x100u) != 0,
            (w4 & 0x200u) != 0,
            (w4 & 0x800u) != 0,
            w4 >> 12};
}

std::vector<IndexedFrame> frame_index(const Bytes& objects) {
    std::vector<IndexedFrame> frames;
    const unsigned count = word(objects, 0);
    for (unsigned f = 0; f < count; ++f) {
        frames.push_back({static_cast<int>(word(objects, 2 + 4 * f)),
                          static_cast<int>(word(objects, 4 + 4 * f))});
    }
    return frames;
}

// Entries are numbered through the whole file, not per frame, so a frame's first entry counts from
// the end of the index. A frame number outside the index, negative ones included, throws.
std::vector<BoardEntry> frame_entries(const Bytes& objects, int frame) {
    const std::vector<IndexedFrame> index = frame_index(objects);
    const IndexedFrame& f = index.at(static_cast<std::size_t>(frame));
    std::vector<BoardEntry> entries;
    for (int e = f.first; e < f.first + f.count; ++e) {
        entries.push_back(
            board_entry(objects, index_bytes(index.size()) + 16 * static_cast<std::size_t>(e)));
    }
    return entries;
}

void draw_frame(const Bytes& objects, int frame, const Bytes& space, const Bytes& palette,
                bool flip_screen, Point at, Canvas& canvas) {
    int start_x = 0;
    int start_y = 0;
    int previous_x = 0;
    int previous_y = 0;
    bool continuing = false;
    for (const BoardEntry& entry : frame_entries(objects, frame)) {
        int x = entry.x;
        int y = entry.y;
        if (continuing) {
            // Bits 1 and 4 choose the previous entry's place over the chain start's for Y and X,
            // and bits 2 and 8 add 16. With 0xC, X is the previous X + 16 and Y is the start's.
            y = ((entry.chain_high & 1u) != 0 ? previous_y : start_y) +
                ((entry.chain_high & 2u) != 0 ? 16 : 0);
            x = ((entry.chain_high & 4u) != 0 ? previous_x : start_x) +
                ((entry.chain_high & 8u) != 0 ? 16 : 0);
        } else {
            start_x = x;
            start_y = y;
        }
        previous_x = x;
        previous_y = y;
        // An entry's flag governs the next one, so it may only be taken over after this entry is
        // placed.
        continuing = entry.continues;
        const std::size_t sprite = static_cast<std::size_t>(entry.code) * 128;
        for (int r = 0; r < 16; ++r) {
            for (int c = 0; c < 16; ++c) {
                const int sr = entry.flip_y ? 15 - r : r;
                const int sc = entry.flip_x ? 15 - c : c;
                const std::uint8_t byte =
                    space.at(sprite + static_cast<std::size_t>(sr * 8 + sc / 2));
                const int pen = sc % 2 == 0 ? byte & 0xF : byte >> 4;
                // Pen 0 writes nothing, so what earlier entries drew there stays.
                if (pen == 0) {
                    continue;
                }
                const unsigned colour =
                    word(palette, 2 * static_cast<std::size_t>(entry.bank * 16 + pen));
                // Multiplying by 17 spreads 0 to 15 over 0 to 255 exactly.
                put(canvas, at.x + x + c, at.y + y + r,
                    static_cast<std::uint8_t>((colour >> 12 & 15u) * 17),
                    static_cast<std::uint8_t>((colour >> 8 & 15u) * 17),
                    static_cast<std::uint8_t>((colour >> 4 & 15u) * 17));
            }
        }
    }
    if (!flip_screen) {
        return;
    }
    // The turn about the origin's corner: (x, y) to (2 at.x - 1 - x, ...).
    Canvas turned = blank_canvas(canvas.width, canvas.height);
    // A second canvas is needed because source and target pixels overlap. With at.x 32, column 32
    // goes to 31 and 31 to 32; whatever the canvas held before this frame turns too.
    for (int y = 0; y < canvas.height; ++y) {
        for (int x = 0; x < canvas.width; ++x) {
            const auto from =
                4 * (static_cast<std::size_t>(y) * static_cast<std::size_t>(canvas.width) +
                     static_cast<std::size_t>(x));
            if (canvas.rgba[from + 3] != 0) {
                put(turned, 2 * at.x - 1 - x, 2 * at.y - 1 - y, canvas.rgba[from],
                    canvas.rgba[from + 1], canvas.rgba[from + 2]);
            }
        }
    }
    canvas = turned;
}

} // namespace objtest
