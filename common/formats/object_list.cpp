/*
 * Converts an object list to and from bytes: a frame count, two words for each frame, zero
 * padding, then the sprite entries. Writer and reader both take the size of the leading index from
 * object_index_bytes, so they agree on where the entries start. The reader checks the sizes and
 * every frame's range before it decodes an entry.
 */
#include "object_list.h"

namespace kit {

namespace {

// Stores the high byte first and keeps 16 bits, so only values up to 65535 read back unchanged.
void put_word(std::size_t word, std::vector<std::uint8_t>& bytes) {
    bytes.push_back(static_cast<std::uint8_t>(word >> 8 & 0xFFu));
    bytes.push_back(static_cast<std::uint8_t>(word & 0xFFu));
}

std::size_t word_at(std::span<const std::uint8_t> bytes, std::size_t at) {
    return static_cast<std::size_t>(bytes[at]) << 8 | bytes[at + 1];
}

} // namespace

std::size_t object_index_bytes(std::size_t frames) {
    // Two bytes for the count and four for each frame, 14 for 3 frames, then rounded up to a whole
    // number of sprite entries.
    const std::size_t bytes = 2 + 4 * frames;
    return (bytes + sprite_entry_bytes - 1) / sprite_entry_bytes * sprite_entry_bytes;
}

std::vector<std::uint8_t> object_list_bytes(const ObjectList& list) {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(object_index_bytes(list.frames.size()) +
                  list.entries.size() * sprite_entry_bytes);
    put_word(list.frames.size(), bytes);
    for (const ObjectFrame& frame : list.frames) {
        put_word(frame.first, bytes);
        put_word(frame.count, bytes);
    }
    bytes.resize(object_index_bytes(list.frames.size()), 0);
    for (const SpriteEntry& entry : list.entries) {
        const std::size_t at = bytes.size();
        bytes.resize(at + sprite_entry_bytes);
        write_sprite_entry(entry, std::span(bytes).subspan(at).first<sprite_entry_bytes>());
    }
    return bytes;
}

ObjectListOutcome read_object_list(std::span<const std::uint8_t> bytes, ObjectList& list) {
    list = {};
    if (bytes.size() < 2) {
        return {ObjectListStatus::too_short, 0};
    }
    const std::size_t frames = word_at(bytes, 0);
    const std::size_t index = object_index_bytes(frames);
    // The first test must come first: the sizes are unsigned, and subtracting a larger index would
    // wrap.
    if (bytes.size() < index || (bytes.size() - index) % sprite_entry_bytes != 0) {
        return {ObjectListStatus::too_short, 0};
    }
    const std::size_t entries = (bytes.size() - index) / sprite_entry_bytes;
    for (std::size_t f = 0; f < frames; ++f) {
        const ObjectFrame frame = {static_cast<std::uint16_t>(word_at(bytes, 2 + 4 * f)),
                                   static_cast<std::uint16_t>(word_at(bytes, 4 + 4 * f))};
        // The sum is taken in size_t, so 65535 + 1 does not wrap to 0. A frame may end exactly at
        // the last entry.
        if (std::size_t{frame.first} + frame.count > entries) {
            // Drops the frames already added, so a refused list comes back empty.
            list = {};
            return {ObjectListStatus::frame_outside, f};
        }
        list.frames.push_back(frame);
    }
    for (std::size_t e = 0; e < entries; ++e) {
        list.entries.push_back(read_sprite_entry(
            bytes.subspan(index + e * sprite_entry_bytes).first<sprite_entry_bytes>()));
    }
    return {};
}

} // namespace kit
