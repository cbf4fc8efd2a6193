/*
 * Turns a grid or the bytes of Aseprite's JSON into the frames and animations of a SheetFrames.
 * read_aseprite_sheet parses the bytes, then reads frames, tags and slices in that order, because
 * tags and slices are checked against the number of frames already in the sheet. Each reader
 * returns a SheetOutcome, and the first one that is not `read` goes straight back to the caller.
 * What was stored before that stays in the sheet, so its contents count only when the status is
 * `read`.
 */
#include "sheet_frames.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <string_view>

namespace kit::objects {

namespace {

// A whole number of at most five digits, with a sign when `signed_number`.
std::optional<int> small_number(std::string_view text, bool signed_number) {
    if (text.empty() || (!signed_number && text[0] == '-') || text.size() > 6) {
        return std::nullopt;
    }
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character that is no digit, so the whole text must have been
    // used: "12x" gives none. It takes no leading blank or '+' either.
    if (error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

using Json = nlohmann::ordered_json;

// The largest number a frame's rectangle, duration or slice may hold, far
// above any picture the kit reads, so that sums of them stay in an int.
constexpr std::int64_t largest_number = 1 << 24;

// Gives none alike for a missing key, a value of another type and a number out of range; callers
// that need to refuse one of these refuse them all. A number written 3.0 is a float to the JSON
// library and gives none.
std::optional<int> whole_number(const Json& object, const char* key) {
    if (!object.is_object()) {
        return std::nullopt;
    }
    const auto found = object.find(key);
    if (found == object.end() || !found->is_number_integer()) {
        return std::nullopt;
    }
    const std::int64_t value = found->get<std::int64_t>();
    if (value < -largest_number || value > largest_number) {
        return std::nullopt;
    }
    return static_cast<int>(value);
}

// All four numbers must be there. The place may be negative, but the width and height may not; a
// size of 0 passes.
std::optional<Box> box_of(const Json& object, const char* key) {
    if (!object.is_object() || !object.contains(key)) {
        return std::nullopt;
    }
    // operator[] on a const object needs the key to exist, which the test above has made sure of.
    const Json& box = object[key];
    const auto x = whole_number(box, "x");
    const auto y = whole_number(box, "y");
    const auto w = whole_number(box, "w");
    const auto h = whole_number(box, "h");
    if (!x || !y || !w || !h || *w < 0 || *h < 0) {
        return std::nullopt;
    }
    return Box{*x, *y, *w, *h};
}

// Only the JSON value true counts: a missing key, 1 or "true" is false.
bool is_true(const Json& object, const char* key) {
    const auto found = object.find(key);
    return found != object.end() && found->is_boolean() && found->get<bool>();
}

// Appends one frame, or leaves the sheet alone and names the frame by `index`. The rectangle is
// read first, so a frame that is rotated and has no rectangle is reported as bad_frame.
SheetOutcome read_frame(const Json& item, int index, SheetFrames& sheet) {
    const std::optional<Box> rect = box_of(item, "frame");
    if (!rect) {
        return {SheetStatus::bad_frame, index, {}, {}};
    }
    if (is_true(item, "rotated")) {
        return {SheetStatus::rotated, index, {}, {}};
    }
    Frame frame;
    frame.rect = *rect;
    frame.canvas = {rect->x, rect->y};
    if (is_true(item, "trimmed")) {
        if (const std::optional<Box> source = box_of(item, "spriteSourceSize")) {
            // A trimmed frame's rectangle starts inside its canvas, so the canvas begins further
            // up and left. A frame at (40, 8) whose source lies at (3, 2) has its canvas at (37,
            // 6), which may overlap a neighbour or be negative near the sheet's edge. Without a
            // readable spriteSourceSize the frame counts as untrimmed.
            frame.canvas = {rect->x - source->x, rect->y - source->y};
        }
    }
    // A missing or negative duration becomes 0, which stands for none given.
    frame.duration_ms = std::max(0, whole_number(item, "duration").value_or(0));
    sheet.frames.push_back(frame);
    return {};
}

SheetOutcome read_frames(const Json& frames, SheetFrames& sheet) {
    if (!frames.is_array() && !frames.is_object()) {
        return {SheetStatus::no_frames, 0, {}, {}};
    }
    int index = 0;
    // Iterating gives the values of an array and of an object alike, and ordered_json keeps an
    // object's members in the file's order, so `index` means the same in both forms.
    for (const auto& item : frames) {
        if (SheetOutcome read = read_frame(item, index++, sheet);
            read.status != SheetStatus::read) {
            return read;
        }
    }
    if (sheet.frames.empty()) {
        return {SheetStatus::no_frames, 0, {}, {}};
    }
    return {};
}

// A missing key, a value that is no string and an empty string all come back as empty text.
std::string text_of(const Json& object, const char* key) {
    if (!object.is_object()) {
        return {};
    }
    const auto found = object.find(key);
    return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
}

std::optional<Direction> direction_named(std::string_view name) {
    if (name == "forward") {
        return Direction::forward;
    }
    if (name == "reverse") {
        return Direction::reverse;
    }
    if (name == "pingpong") {
        return Direction::pingpong;
    }
    return std::nullopt;
}

// Tags are optional, but one bad tag refuses the sheet. A tag that is no object has no "from" and
// ends as bad_tag with an empty name.
SheetOutcome read_tags(const Json& meta, SheetFrames& sheet) {
    if (!meta.contains("frameTags") || !meta["frameTags"].is_array()) {
        return {};
    }
    const auto frames = static_cast<int>(sheet.frames.size());
    for (const Json& tag : meta["frameTags"]) {
        Animation animation;
        animation.name = text_of(tag, "name");
        const auto first = whole_number(tag, "from");
        const auto last = whole_number(tag, "to");
        // Both ends are inclusive: in a sheet of 4 frames, 0 to 3 is the longest tag and a "to" of
        // 4 is refused.
        if (!first || !last || *first < 0 || *first > *last || *last >= frames) {
            return {SheetStatus::bad_tag, 0, animation.name, {}};
        }
        animation.first = *first;
        animation.last = *last;
        const std::string direction = text_of(tag, "direction");
        // A tag that gives no direction runs forward; only a word that is given and unknown is
        // refused.
        const std::optional<Direction> known =
            direction.empty() ? Direction::forward : direction_named(direction);
        if (!known) {
            return {SheetStatus::bad_direction, 0, animation.name, direction};
        }
        animation.direction = *known;
        sheet.animations.push_back(animation);
    }
    return {};
}

// A slice's place from one key on.
struct SliceKey {
    int from;
    Box bounds;
    Point origin;
};

// The last branch takes any other name for the hurtbox, so read_slice must let only the three
// known names through.
void set_slice(const std::string& name, const SliceKey& key, Frame& frame) {
    if (name == "origin") {
        frame.origin = key.origin;
    } else if (name == "hitbox") {
        frame.hitbox = key.bounds;
    } else {
        frame.hurtbox = key.bounds;
    }
}

// Sets the slice's place in every frame its keys reach: a key holds from
// its frame until the next key's.
SheetOutcome read_slice(const Json& slice, SheetFrames& sheet) {
    const std::string name = text_of(slice, "name");
    // Other slices are skipped without a look at their keys. An entry that is no object has an
    // empty name and leaves here too, before contains is asked of it.
    if (name != "origin" && name != "hitbox" && name != "hurtbox") {
        return {};
    }
    if (!slice.contains("keys") || !slice["keys"].is_array()) {
        return {SheetStatus::bad_slice, 0, name, {}};
    }
    const auto frames = static_cast<int>(sheet.frames.size());
    std::vector<SliceKey> keys;
    for (const Json& key : slice["keys"]) {
        const auto from = whole_number(key, "frame");
        const std::optional<Box> bounds = box_of(key, "bounds");
        if (!from || !bounds || *from < 0 || *from >= frames) {
            return {SheetStatus::bad_slice, 0, name, {}};
        }
        Point origin{bounds->x, bounds->y};
        if (key.contains("pivot")) {
            const auto px = whole_number(key["pivot"], "x");
            const auto py = whole_number(key["pivot"], "y");
            if (!px || !py) {
                return {SheetStatus::bad_slice, 0, name, {}};
            }
            // The pivot counts from the top left of the bounds: bounds at (10, 4) with a pivot of
            // (8, 15) put the origin at (18, 19).
            origin = {bounds->x + *px, bounds->y + *py};
        }
        keys.push_back({*from, *bounds, origin});
    }
    // The loop below needs rising frames. The sort is stable so that of two keys on one frame the
    // later in the file wins: the earlier one's stretch is empty.
    std::stable_sort(keys.begin(), keys.end(),
                     [](const SliceKey& a, const SliceKey& b) { return a.from < b.from; });
    for (std::size_t k = 0; k < keys.size(); ++k) {
        // With keys at 0 and 3 in a sheet of 5 frames, the first covers frames 0 to 2 and the
        // second 3 and 4. Frames before the first key are left as they were.
        const int until = k + 1 < keys.size() ? keys[k + 1].from : frames;
        for (int f = keys[k].from; f < until; ++f) {
            set_slice(name, keys[k], sheet.frames[static_cast<std::size_t>(f)]);
        }
    }
    return {};
}

// Slices are applied in the file's order, so a later slice of the same name overwrites an earlier
// one in the frames both reach.
SheetOutcome read_slices(const Json& meta, SheetFrames& sheet) {
    if (!meta.contains("slices") || !meta["slices"].is_array()) {
        return {};
    }
    for (const Json& slice : meta["slices"]) {
        if (SheetOutcome read = read_slice(slice, sheet); read.status != SheetStatus::read) {
            return read;
        }
    }
    return {};
}

} // namespace

const char* direction_name(Direction direction) {
    switch (direction) {
    case Direction::forward:
        return "forward";
    case Direction::reverse:
        return "reverse";
    case Direction::pingpong:
        break;
    }
    return "pingpong";
}

// The sizes are tested before the remainders, which keeps a frame size of 0 from dividing. A sheet
// smaller than one frame is refused as well, since 0 % 16 would pass.
bool frames_fill_sheet(int sheet_width, int sheet_height, int width, int height) {
    return width > 0 && height > 0 && sheet_width >= width && sheet_height >= height &&
           sheet_width % width == 0 && sheet_height % height == 0;
}

// Width and height must be above 0, or the loops never end; frames_fill_sheet tests that. A 64x32
// sheet of 16x16 frames gives 8 frames, number 5 at (16, 16). A strip too narrow for a frame gives
// none.
SheetFrames grid_frames(int sheet_width, int sheet_height, int width, int height) {
    SheetFrames sheet;
    for (int y = 0; y + height <= sheet_height; y += height) {
        for (int x = 0; x + width <= sheet_width; x += width) {
            Frame frame;
            frame.rect = {x, y, width, height};
            frame.canvas = {x, y};
            sheet.frames.push_back(frame);
        }
    }
    return sheet;
}

SheetOutcome read_aseprite_sheet(std::span<const std::uint8_t> json, SheetFrames& sheet) {
    sheet = {};
    // The last argument turns off exceptions: text that does not parse comes back as a discarded
    // value.
    const Json document = Json::parse(json.begin(), json.end(), nullptr, false);
    if (document.is_discarded()) {
        return {SheetStatus::not_json, 0, {}, {}};
    }
    if (!document.is_object() || !document.contains("frames")) {
        return {SheetStatus::no_frames, 0, {}, {}};
    }
    if (SheetOutcome read = read_frames(document["frames"], sheet);
        read.status != SheetStatus::read) {
        return read;
    }
    if (!document.contains("meta") || !document["meta"].is_object()) {
        return {};
    }
    const Json& meta = document["meta"];
    if (SheetOutcome read = read_tags(meta, sheet); read.status != SheetStatus::read) {
        return read;
    }
    return read_slices(meta, sheet);
}

// "WxH" (width and height from 1) or "X,Y" (either may be negative).
std::optional<Point> number_pair(std::string_view text, char separator, bool signed_numbers) {
    // The text splits at the first separator; a second one ends up in the second half, where
    // small_number refuses it, so "16x16x2" gives none.
    const std::size_t at = text.find(separator);
    if (at == std::string_view::npos) {
        return std::nullopt;
    }
    const std::optional<int> first = small_number(text.substr(0, at), signed_numbers);
    const std::optional<int> second = small_number(text.substr(at + 1), signed_numbers);
    if (!first || !second || (!signed_numbers && (*first < 1 || *second < 1))) {
        return std::nullopt;
    }
    return Point{*first, *second};
}

} // namespace kit::objects
