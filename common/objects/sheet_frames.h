// The frames of a sheet: where each lies in the picture, how long it shows,
// its origin and boxes, and the animations that run over them. They come
// from a grid (--frame WxH) or from the JSON that Aseprite exports beside
// a sheet.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kit::objects {

struct Point {
    int x = 0;
    int y = 0;

    friend bool operator==(const Point&, const Point&) = default;
};

struct Box {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    friend bool operator==(const Box&, const Box&) = default;
};

enum class Direction { forward, reverse, pingpong };

const char* direction_name(Direction direction);

struct Frame {
    Box rect;                    // in the sheet
    Point canvas;                // the sheet's place of the frame's own (0, 0)
    int duration_ms = 0;         // 0 when none is given
    std::optional<Point> origin; // the origin slice, from the canvas
    std::optional<Box> hitbox;   // from the canvas
    std::optional<Box> hurtbox;  // from the canvas

    friend bool operator==(const Frame&, const Frame&) = default;
};

struct Animation {
    std::string name;
    int first = 0;
    int last = 0;
    Direction direction = Direction::forward;

    friend bool operator==(const Animation&, const Animation&) = default;
};

struct SheetFrames {
    std::vector<Frame> frames;
    std::vector<Animation> animations;
};

// "WxH" (width and height from 1, as --frame and a manifest's frame give
// a frame's size) or "X,Y" (either may be negative, as an origin), each a
// whole number of at most five digits; none for any other text.
std::optional<Point> number_pair(std::string_view text, char separator, bool signed_numbers);

// Frames of width x height in reading order over a picture; the picture's
// size must be whole frames.
bool frames_fill_sheet(int sheet_width, int sheet_height, int width, int height);
SheetFrames grid_frames(int sheet_width, int sheet_height, int width, int height);

enum class SheetStatus {
    read,
    not_json,      // the bytes are not JSON
    no_frames,     // no "frames" array or object, or an empty one
    bad_frame,     // frame `frame` has no "frame" rectangle of whole numbers
    rotated,       // frame `frame` is rotated in the sheet
    bad_tag,       // tag `word` has frames outside the sheet's, or none
    bad_direction, // tag `word` runs `detail`, no direction objark knows
    bad_slice,     // slice `word` has a key without a frame and whole bounds
};

struct SheetOutcome {
    SheetStatus status = SheetStatus::read;
    int frame = 0;
    std::string word;
    std::string detail;
};

// The largest file of Aseprite's JSON that is read: far more than the
// frames, tags and slices of any sheet take.
inline constexpr std::uint64_t most_sheet_json_bytes = 16U << 20;

// Frames as Aseprite's JSON has them, in its array form ("frames": [...])
// or its hash form ("frames": {"name": {...}, ...}, in the file's order):
// each frame's "frame" rectangle, "spriteSourceSize" (where a trimmed frame
// lies in its canvas) and "duration"; meta.frameTags as animations; the
// keys of meta.slices named origin (the pivot, else the top left), hitbox
// and hurtbox, each from its key's frame until the next key. Prints
// nothing.
SheetOutcome read_aseprite_sheet(std::span<const std::uint8_t> json, SheetFrames& sheet);

} // namespace kit::objects
