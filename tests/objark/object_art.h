// Sheets of frames as a user paints them, and the board's way of drawing a
// list of sprite entries, written here from the board's rules and apart
// from the kit's code, so that what objark writes is drawn by something it
// did not write.
#pragma once

#include "files.h"

#include <cstdint>
#include <string>
#include <vector>

namespace objtest {

using testkit::Bytes;

struct Point {
    int x;
    int y;
};

// Red, green, blue and alpha a pixel, line after line.
struct Canvas {
    int width = 0;
    int height = 0;
    Bytes rgba;

    bool operator==(const Canvas&) const = default;
};

Canvas blank_canvas(int width, int height);

// `frames` frames of `side` x `side` side by side: a figure of a few
// colours (every channel a multiple of 17, so that 4-bit palette words keep
// it), a clear margin round it and clear holes, different in each frame.
Canvas hero_sheet(int frames, int side, unsigned seed);

// The frame at (left, top) of the sheet, `side` pixels square, its opaque
// pixels placed with its origin (from the frame's top left) at `at`.
void place_art(const Canvas& sheet, int left, int top, int side, Point origin, Point at,
               Canvas& canvas);

// One entry of sprite RAM, read by the board's words.
struct BoardEntry {
    int code;
    int x;
    int y;
    int bank;
    bool flip_x;
    bool flip_y;
    bool continues;
    unsigned chain_high; // w4's bits 12-15
};

BoardEntry board_entry(const Bytes& bytes, std::size_t at);

// The frame index of an Objects file: each frame's first entry and count.
struct IndexedFrame {
    int first;
    int count;
};
std::vector<IndexedFrame> frame_index(const Bytes& objects);

// Frame f's entries.
std::vector<BoardEntry> frame_entries(const Bytes& objects, int frame);

// Draws frame f of the Objects file as the board does, its origin at `at`
// on a screen not flipped: each entry at the origin plus its X and Y, a
// chain's entries placed by their chain bits, flips applied, pen 0 clear,
// colours from the palette RAM image's rgbx444 words. With `flip_screen`
// the canvas is then turned by 180 degrees about the origin's corner, as the
// board turns the whole screen. `space` is the 1 MB sprite space (Rom1 then
// Rom2), a sprite stored top row first, 8 bytes a row, each byte pixel 2j
// in its low nibble and 2j + 1 in its high one.
void draw_frame(const Bytes& objects, int frame, const Bytes& space, const Bytes& palette,
                bool flip_screen, Point at, Canvas& canvas);

} // namespace objtest
