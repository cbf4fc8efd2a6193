// A map's objects as a table a game reads: each object as 8 words of 16
// bits, high byte first: its type's number, X, Y, width and height in
// pixels from the map's top left (signed; a point's size is 0), then up to
// three of its int properties.
#pragma once

#include "tiled_map.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace kit {

inline constexpr std::size_t object_entry_words = 8;
inline constexpr std::size_t object_entry_bytes = object_entry_words * 2;
inline constexpr std::size_t most_object_properties = 3;

enum class ObjectTableStatus {
    made,
    out_of_range, // `field` of the object is not a whole number of 16 signed bits
    bad_property, // the property `field` of the object is not an int of 16 signed bits
};

struct ObjectTableOutcome {
    ObjectTableStatus status = ObjectTableStatus::made;
    int object = 0;    // the object's id
    std::string field; // "x", "y", "width", "height", or the property's name
    double value = 0;  // the place or size out of range
};

// The entries of every object, in order. An object's type is 1 for the
// first of `types` it is, 2 for the second..., 0 for none; its place and
// size are rounded to the nearest pixel, and must lie from -32768 to
// 32767; its properties named in `properties` (at most three; the others'
// words are 0) must each be an int of that range, 0 when it has none.
// Prints nothing.
ObjectTableOutcome object_table_bytes(std::span<const TiledObject> objects,
                                      std::span<const std::string> types,
                                      std::span<const std::string> properties,
                                      std::vector<std::uint8_t>& bytes);

} // namespace kit
