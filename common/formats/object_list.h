// A list of sprite objects, the file a game copies into sprite RAM: a frame
// index, then every frame's entries.
//
//   the index   a 16-bit frame count, then for each frame its first entry
//               and its entry count, 16 bits each, padded with zero bytes
//               to a multiple of 16
//   the entries 16 bytes each, sprite entries as sprite RAM holds them,
//               frames one after the other
//
// Every number is written high byte first.
#pragma once

#include "sprite_entry.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace kit {

struct ObjectFrame {
    std::uint16_t first = 0; // the frame's first entry, counted from the entries' start
    std::uint16_t count = 0;

    friend bool operator==(const ObjectFrame&, const ObjectFrame&) = default;
};

struct ObjectList {
    std::vector<ObjectFrame> frames;
    std::vector<SpriteEntry> entries;
};

// The bytes of the index: 2 + 4 a frame, rounded up to 16.
std::size_t object_index_bytes(std::size_t frames);

std::vector<std::uint8_t> object_list_bytes(const ObjectList& list);

enum class ObjectListStatus {
    read,
    too_short,     // the index or the entries are cut short
    frame_outside, // frame `frame` names entries past the last
};

struct ObjectListOutcome {
    ObjectListStatus status = ObjectListStatus::read;
    std::size_t frame = 0;
};

// Reads a list written by object_list_bytes: the entries are the whole
// entries after the index. Prints nothing.
ObjectListOutcome read_object_list(std::span<const std::uint8_t> bytes, ObjectList& list);

} // namespace kit
